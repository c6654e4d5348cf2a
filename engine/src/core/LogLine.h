#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace engine {

// Text quoted into a log line (every %s argument) is cut at this many bytes: names and values that
// come from data (a map's music, a warp target, an object's name) can be megabytes long.
inline constexpr std::size_t kLogQuoteLimit = 256;

// printf formatting of one log line, with each %s argument longer than kLogQuoteLimit cut there (on
// a character boundary) and marked with its full length: "...(1048576 bytes)".
std::string formatLogLine(const char* format, va_list args);

} // namespace engine

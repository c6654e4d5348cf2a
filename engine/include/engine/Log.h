#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style debug log; one line per call. Goes to standard error unless a sink is installed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces where log lines go (tests capture them); an empty function restores standard error.
void setLogSink(std::function<void(const std::string& line)> sink);
// The sink installed now (empty for standard error), so that a capture can pass lines on and put it back.
std::function<void(const std::string& line)> currentLogSink();
// A failed assertion: the line "Assert failed: <message>".
void logAssertFailed(const std::string& message);

} // namespace engine

// Logs "Assert failed: msg" when cond is false, and goes on.
#define ENGINE_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        if (!(cond)) ::engine::logAssertFailed(msg);                                                         \
    } while (0)

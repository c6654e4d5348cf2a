#pragma once

#include <string>
#include <string_view>

namespace engine {

// Standard base64 (with or without '=' padding); white space is skipped. False on any other
// character, on data after the padding, or when the text stops in the middle of a byte.
bool decodeBase64(std::string_view text, std::string& out);

} // namespace engine

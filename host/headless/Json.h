#pragma once

#include <string>

// Small helpers for writing JSON by hand, as the runner's dump and map-info need nothing more.
namespace json {

// A quoted, escaped JSON string.
std::string quote(const std::string& text);
// A float with enough digits to read back the same float ("null" for NaN and infinities).
std::string number(float value);
std::string number(double value);

} // namespace json

/*
 * Builds pieces of JSON text: strings are escaped byte by byte, and numbers are printed with as
 * many significant digits as their type needs.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace json {

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string number(float value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[40];
    // A double needs 17 digits where a float needs 9, so 0.1 is written as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

} // namespace json

#pragma once

#include <string>

namespace xmltext {

// Text as an XML attribute value holds it: markup characters as entities, and a line break as a
// character reference, so that it survives attribute normalisation.
inline std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace xmltext

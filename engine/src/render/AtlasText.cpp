/*
 * Parses brace-and-comma geometry text in one pass that splits it into a shape string and a list
 * of numbers; the callers compare the shape to accept or refuse it. Output is written only on
 * success.
 */
#include "AtlasText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine::atlas {

namespace {

// Reads the text into its brace shape ("{nn}" or "{{nn}{nn}}") and the numbers in order.
bool scan(const std::string& text, std::string& shape, std::vector<float>& numbers) {
    const char* p = text.c_str();
    bool wantNumber = false;
    while (*p) {
        char ch = *p;
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++p;
        } else if (ch == '{') {
            shape += '{';
            wantNumber = true;
            ++p;
        } else if (ch == '}') {
            shape += '}';
            wantNumber = false;
            ++p;
        } else if (ch == ',') {
            wantNumber = true;
            ++p;
        } else {
            // A number needs a '{' or ',' before it, so "{1 2}" is refused.
            if (!wantNumber) return false;
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // Overflow such as 1e99 becomes infinity and is refused along with nan.
            if (end == p || !std::isfinite(v)) return false;
            shape += 'n';
            numbers.push_back(v);
            wantNumber = false;
            p = end;
        }
    }
    return true;
}

} // namespace

bool parseVec2(const std::string& text, Vec2& out) {
    std::string shape;
    std::vector<float> n;
    // "{1,2}" scans to "{nn}". One n is added per number, so a matching shape proves that the list
    // has two entries.
    if (!scan(text, shape, n) || shape != "{nn}") return false;
    out = {n[0], n[1]};
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    Vec2 v;
    if (!parseVec2(text, v)) return false;
    out = {v.x, v.y};
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    std::string shape;
    std::vector<float> n;
    if (!scan(text, shape, n) || shape != "{{nn}{nn}}") return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

} // namespace engine::atlas

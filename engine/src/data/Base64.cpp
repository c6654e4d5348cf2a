#include "Base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kTable = makeTable();

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

} // namespace

bool decodeBase64(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int bitCount = 0;
    std::size_t symbols = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding != 0) return false;
        int8_t v = kTable[static_cast<unsigned char>(c)];
        if (v < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        bitCount += 6;
        ++symbols;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<char>((bits >> bitCount) & 0xffu));
            bits &= (1u << bitCount) - 1;
        }
    }
    // One symbol left over carries only six bits: less than a byte.
    if (symbols % 4 == 1) return false;
    if (padding > 2 || (padding != 0 && (symbols + padding) % 4 != 0)) return false;
    return true;
}

} // namespace engine

/*
 * Turns base64 text into bytes in one pass. A table gives each character its six-bit value or -1.
 * Clean runs of four symbols take a fast loop, and everything else goes through a bit accumulator
 * that hands back to the fast loop once it is empty. The output is meaningful only when the result
 * is true.
 */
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
    // Four symbols make at most three bytes.
    out.resize(text.size() / 4 * 3 + 3);
    auto* const begin = reinterpret_cast<unsigned char*>(out.data());
    unsigned char* o = begin;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    uint32_t bits = 0;
    int bitCount = 0;
    std::size_t symbols = 0;
    std::size_t padding = 0;
    while (p != end) {
        if (bitCount == 0 && padding == 0) {
            // Between quanta: whole runs of four symbols become three bytes at once. White space,
            // padding and anything else go one character at a time below.
            while (end - p >= 4) {
                int32_t a = kTable[p[0]], b = kTable[p[1]], c = kTable[p[2]], d = kTable[p[3]];
                // Valid values are 0 to 63, so the combined value is negative exactly when at
                // least one of the four is -1. "TWFu" gives 19, 22, 5, 46, which pack into
                // 0x4D616E, "Man".
                if ((a | b | c | d) < 0) break;
                auto v = static_cast<uint32_t>(a << 18 | b << 12 | c << 6 | d);
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o += 3;
                p += 4;
                symbols += 4;
            }
            if (p == end) break;
        }
        char c = static_cast<char>(*p++);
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
            // Between symbols fewer than eight bits wait here. For "TWE=", 19 and 22 make 1238:
            // the top eight bits are 77 ("M") and the low four, 6, wait for the next symbol.
            bitCount -= 8;
            *o++ = static_cast<unsigned char>((bits >> bitCount) & 0xffu);
            bits &= (1u << bitCount) - 1;
        }
    }
    out.resize(static_cast<std::size_t>(o - begin));
    // One symbol left over carries only six bits: less than a byte.
    if (symbols % 4 == 1) return false;
    // Padding may be absent, but when present it must complete a group of four.
    if (padding > 2 || (padding != 0 && (symbols + padding) % 4 != 0)) return false;
    return true;
}

} // namespace engine

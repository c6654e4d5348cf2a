#include "data/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

using namespace engine;

namespace {

std::optional<std::string> decoded(const std::string& text) {
    std::string out;
    if (!decodeBase64(text, out)) return std::nullopt;
    return out;
}

std::string encode(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
        for (std::size_t k = 0; k < 4; ++k)
            out += i + k <= bytes.size() ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

TEST(Base64, DecodesWithOrWithoutPaddingAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QQ", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QUJDRA", "ABCD"},
        {" Q U\nJ\tD\r ", "ABC"},
        {"QUJD\nRUZH", "ABCEFG"},
        {"Q", std::nullopt},        // six bits: less than a byte
        {"QUJDR", std::nullopt},    // the same after a whole group
        {"QQ=", std::nullopt},      // padding that does not fill the group
        {"QQ===", std::nullopt},    // too much padding
        {"QQ==QUJD", std::nullopt}, // data after the padding
        {"QUJ!", std::nullopt},
        {"QUJDRU*H", std::nullopt}, // a bad symbol in a later group
        {"QUJD-RUZH", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decoded(c.text), c.bytes);
    }
}

// Groups of four symbols are decoded together, and one symbol at a time around white space: any mix
// of the two gives the bytes back.
TEST(Base64, WhiteSpaceAnywhereGivesTheSameBytes) {
    std::mt19937 random(11);
    for (int round = 0; round < 500; ++round) {
        std::string bytes(random() % 40, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::string text = encode(bytes);
        if (random() % 2) text.erase(text.find_last_not_of('=') + 1);
        for (int spaces = static_cast<int>(random() % 6); spaces > 0; --spaces)
            text.insert(random() % (text.size() + 1), 1, " \n\r\t"[random() % 4]);
        SCOPED_TRACE(text);
        EXPECT_EQ(decoded(text), bytes);
    }
}

} // namespace

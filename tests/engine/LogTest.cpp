// Log lines: printf formatting as it always was, with text quoted from data cut at a sane length.
#include "engine/Log.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace enginetest;

namespace {

std::string logged(const std::function<void()>& write) {
    LogCapture logs;
    write();
    return logs.lines.size() == 1 ? logs.lines[0] : "(" + std::to_string(logs.lines.size()) + " lines)";
}

#define EXPECT_LOGGED_AS_PRINTF(...)                                                                         \
    do {                                                                                                     \
        char expected[512];                                                                                  \
        std::snprintf(expected, sizeof expected, __VA_ARGS__);                                               \
        EXPECT_EQ(logged([&] { engine::log(__VA_ARGS__); }), expected);                                      \
    } while (0)

TEST(Log, FormatsAsPrintfDoes) {
    const std::string area = "1-3";
    const std::size_t count = 18;
    const long long big = -9000000000LL;
    EXPECT_LOGGED_AS_PRINTF("stage %s: %zu objects", area.c_str(), count);
    EXPECT_LOGGED_AS_PRINTF("100%% at (%g, %g), %.2f, %5.1f|%-6s|%6s|%c", 12.5, -0.25, 3.14159, 2.0, "ab",
                            "cd", 'x');
    EXPECT_LOGGED_AS_PRINTF("%d %i %u %x %X %o %ld %lld %llu %08.3f %+d %e", -7, 42, 7u, 255u, 255u, 8u, -5L,
                            big, 18446744073709551615ULL, 3.5, 3, 1e-9);
    EXPECT_LOGGED_AS_PRINTF("%*d|%-*s|%.*s|%.3s", 5, 42, 4, "a", 2, "abcdef", "uvwxyz");
    EXPECT_LOGGED_AS_PRINTF("%s", "");
    EXPECT_LOGGED_AS_PRINTF("no conversions at all");
}

TEST(Log, TextQuotedFromDataIsCutAtTheLimit) {
    const std::string atLimit(256, 'm');
    EXPECT_EQ(logged([&] { engine::log("music \"%s\"", atLimit.c_str()); }), "music \"" + atLimit + "\"");

    // A 10 MB warp target quoted twice gives a short line that still says what it was.
    const std::string target(10'000'000, 'w');
    const std::string line =
        logged([&] { engine::log("warp to %s: %s.tmx not found", target.c_str(), target.c_str()); });
    const std::string cut = std::string(256, 'w') + "...(10000000 bytes)";
    EXPECT_EQ(line, "warp to " + cut + ": " + cut + ".tmx not found");

    // A character is never split: the cut steps back to its first byte.
    const std::string accents = std::string(255, 'a') + "\xc3\xa9\xc3\xa9";
    EXPECT_EQ(logged([&] { engine::log("%s", accents.c_str()); }), std::string(255, 'a') + "...(259 bytes)");
}

} // namespace

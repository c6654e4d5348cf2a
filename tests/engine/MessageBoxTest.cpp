#include "engine/MessageBox.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

TEST(MessageBoxTest, GoesToTheInstalledHandlerElseToTheLog) {
    std::vector<std::string> logs;
    setLogSink([&](const std::string& line) { logs.push_back(line); });

    messageBox("", "showMissInters");
    messageBox("https://example.invalid/privacy", "jumpUrl");
    EXPECT_EQ(logs,
              (std::vector<std::string>{"showMissInters: ", "jumpUrl: https://example.invalid/privacy"}));

    std::vector<std::pair<std::string, std::string>> received;
    setMessageBoxHandler(
        [&](const std::string& message, const std::string& title) { received.emplace_back(title, message); });
    messageBox("w/screenshot.jpg@line one\nline two", "screenShot");
    setMessageBoxHandler({});
    messageBox("x", "review");
    setLogSink({});

    EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{
                            {"screenShot", "w/screenshot.jpg@line one\nline two"}}));
    EXPECT_EQ(logs.back(), "review: x");
}

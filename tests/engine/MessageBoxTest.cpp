/*
 * Sends messages through messageBox with and without a handler, and checks where they arrive and
 * in what form.
 */
#include "engine/MessageBox.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace enginetest;

TEST(MessageBoxTest, GoesToTheInstalledHandlerElseToTheLog) {
    LogCapture logs;

    messageBox("", "showMissInters");
    messageBox("https://example.invalid/privacy", "jumpUrl");
    EXPECT_EQ(logs.lines,
              (std::vector<std::string>{"showMissInters: ", "jumpUrl: https://example.invalid/privacy"}));

    std::vector<std::pair<std::string, std::string>> received;
    setMessageBoxHandler(
        [&](const std::string& message, const std::string& title) { received.emplace_back(title, message); });
    messageBox("w/screenshot.jpg@line one\nline two", "screenShot");
    // An empty handler brings logging back. It also drops the lambda, which refers to the local
    // vector.
    setMessageBoxHandler({});
    messageBox("x", "review");

    EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{
                            {"screenShot", "w/screenshot.jpg@line one\nline two"}}));
    EXPECT_EQ(logs.lines.back(), "review: x");
}

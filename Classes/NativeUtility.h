#pragma once

#include <string>

// The game's channel to the host application: each request is one engine message box whose title
// is the command and whose message is its argument. Static operations only; no state.
class NativeUtility {
public:
    // The picture that the miss screen shares, in the writable directory.
    static constexpr const char* kScreenShotFile = "screenshot.jpg";
    static constexpr const char* kShowMissIntersCommand = "showMissInters";
    // The other command titles the host reads.
    static constexpr const char* kScreenShotCommand = "screenShot";
    static constexpr const char* kJumpUrlCommand = "jumpUrl";
    static constexpr const char* kAdInVisibleCommand = "MyAdInVisible";
    static constexpr const char* kReviewCommand = "review";
    static constexpr const char* kGoStoreCommand = "goStore";
    static constexpr const char* kCheckAppCommand = "checkApp";
    // Between the screenshot's path and the share text in a "screenShot" message.
    static constexpr char kShareSeparator = '@';

    // Draws the running scene into a picture of the window's size and saves it as kScreenShotFile
    // (JPEG). Sends nothing.
    static void saveScreenShot();
    // Asks the host for the interstitial shown after a death.
    static void showIntersMiss();
    // Shares `text` with the last screenshot: the message is the screenshot's full path, "@", then
    // the text.
    static void tweetWithScreenShot(const std::string& text);
    // Asks the host to open `url`; the game opens nothing itself.
    static void jumpURL(const std::string& url);
    // Asks the host to hide its banner.
    static void adInVisible();
};

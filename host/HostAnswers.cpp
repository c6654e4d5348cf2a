/*
 * Answers the game's commands without a phone: the title picks a callback into the game, a check
 * of the share picture or a log line. The two callbacks run before answerHostCommand returns,
 * which "checkApp" requires. No state is kept between calls.
 */
#include "HostAnswers.h"

#include "HostCallbacks.h"
#include "NativeUtility.h"

#include "engine/Log.h"

#include <fstream>

namespace {

// What the phone's host reports when the player closes the review prompt without choosing.
constexpr int kReviewDismissed = -1;
constexpr int kNotInstalled = 0;

// True when `path` holds a JPEG picture (it starts with the JPEG start-of-image marker).
bool isJpegFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[3] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A missing file or one under three bytes leaves gcount below 3, so it is refused here too.
    return in.gcount() == sizeof head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

void share(const std::string& message) {
    std::string picture, text;
    if (!splitShareMessage(message, picture, text)) {
        engine::log("host: share without a picture: %s", message.c_str());
        return;
    }
    if (isJpegFile(picture)) {
        engine::log("host: share with the picture %s: %s", picture.c_str(), text.c_str());
    } else {
        engine::log("host: share: the picture %s is missing or not a JPEG", picture.c_str());
    }
}

} // namespace

// The path ends at the first '@' after the picture's file name.
bool splitShareMessage(const std::string& message, std::string& picture, std::string& text) {
    const std::string marker = std::string(NativeUtility::kScreenShotFile) + NativeUtility::kShareSeparator;
    std::size_t at = message.find(marker);
    // Looking for the file name together with its separator skips an '@' in a directory name. Were
    // the file shot.png, "/tmp/a@b/shot.png@hi" would match at 9, and 9 + 9 - 1 = 17 is the '@'
    // that ends the path. Without that name, the first '@' decides.
    at = at == std::string::npos ? message.find(NativeUtility::kShareSeparator) : at + marker.size() - 1;
    if (at == std::string::npos) return false;
    picture = message.substr(0, at);
    text = message.substr(at + 1);
    return true;
}

void answerHostCommand(const std::string& title, const std::string& message) {
    if (title == NativeUtility::kCheckAppCommand) {
        zq_app_installed(kNotInstalled);
    } else if (title == NativeUtility::kReviewCommand) {
        // -1 is neither 0 nor 1, so the prompt is put off until the next start instead of ending
        // for good.
        zq_review_answer(kReviewDismissed);
    } else if (title == NativeUtility::kScreenShotCommand) {
        share(message);
    } else if (title == NativeUtility::kJumpUrlCommand) {
        engine::log("host: not opened on this machine: %s", message.c_str());
    } else if (title != NativeUtility::kShowMissIntersCommand && title != NativeUtility::kGoStoreCommand &&
               title != NativeUtility::kAdInVisibleCommand) {
        engine::log("host: unknown command %s", title.c_str());
    }
}

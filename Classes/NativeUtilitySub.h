#pragma once

#include <string>

// Questions to the host that need an answer before the command returns.
class NativeUtilitySub {
public:
    // GameManager::installParam while the host has not answered.
    static constexpr int kNoAnswer = 999;
    static constexpr int kInstalled = 1;
    static constexpr int kNotInstalled = 0;
    // Logged when the host broke the contract of "checkApp".
    static constexpr const char* kBrokenAnswerMessage = "abababababababa";

    // Sends "checkApp" with the application identifier `id`; the host answers through the
    // app-install callback before the command returns. True when the app is installed.
    // When the host gave no answer or an answer other than 0 or 1, a failed assertion is logged,
    // `answered` (when given) becomes false and the app counts as installed, so that nothing is
    // offered on a guess.
    static bool checkInstalled(const std::string& id, bool* answered = nullptr);
};

#pragma once

#include <cstdint>

// The back key ends the game on a phone; on a desktop one stray Backspace should not. The first
// press asks, a second one within the time confirms.
class QuitConfirm {
public:
    static constexpr uint64_t kConfirmMillis = 2000;

    // A press of the back key at `nowMillis`: true when it confirms an earlier one.
    bool press(uint64_t nowMillis);
    // Whether the question is still open at `nowMillis`.
    bool isAsking(uint64_t nowMillis) const;

private:
    bool asked_ = false;
    uint64_t askedAt_ = 0;
};

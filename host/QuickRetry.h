#pragma once

// Practice (off unless asked for): after a death the stage starts again at once, instead of through
// the miss screen. The death is counted and saved and the screenshot for sharing is taken as
// always, half a second after the death; then, where the fade to the miss screen would start, the
// same stage is built anew, as the miss screen's retry would build it. A retire still leads to the
// miss screen. Both hosts use it, so a recording made with it replays with it.
class QuickRetry {
public:
    // After each frame's step.
    void afterStep();

private:
    const void* stage_ = nullptr; // the stage scene being watched (compared, never followed)
    int deathsAtStart_ = 0;
};

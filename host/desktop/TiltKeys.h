#pragma once

#include "desktop/Controls.h"

class Recorder;

// Keys that lean the phone (an accelerometer sample while held, sent again now and then) and
// shake it (hard samples left and right, then rest).
class TiltKeys {
public:
    explicit TiltKeys(Recorder* recorder) : recorder_(recorder) {}
    // A tilt or shake action; false for any other.
    bool action(Action a, bool down);
    // After each frame: a held tilt is sent again.
    void afterStep();

private:
    void send();
    Recorder* recorder_;
    double x_ = 0, y_ = 0;
    int framesSinceSent_ = 0;
};

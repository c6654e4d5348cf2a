#include "desktop/TiltKeys.h"

#include "desktop/Recorder.h"

#include "engine/Director.h"

namespace {
constexpr double kTiltStep = 0.8;      // accelerometer value of a tilt key
constexpr int kTiltResendFrames = 30;  // a held tilt is sent again this often
constexpr double kShakeStrength = 2.5; // a shake: hard samples left and right, then rest
constexpr double kFaceUp = -1.0;       // z of a phone lying on its back
} // namespace

void TiltKeys::send() {
    engine::Director& d = engine::Director::getInstance();
    d.queueAcceleration({x_, y_, kFaceUp, static_cast<double>(d.getFrameCount()) / engine::kFramesPerSecond});
    InputEvent e;
    e.kind = InputEvent::Kind::Tilt;
    e.x = x_;
    e.y = y_;
    e.z = kFaceUp;
    if (recorder_) recorder_->add(e);
    framesSinceSent_ = 0;
}

bool TiltKeys::action(Action a, bool down) {
    const double v = down ? kTiltStep : 0.0;
    switch (a) {
    case Action::TiltForward:
        y_ = v;
        break;
    case Action::TiltBack:
        y_ = -v;
        break;
    case Action::TiltLeft:
        x_ = -v;
        break;
    case Action::TiltRight:
        x_ = v;
        break;
    case Action::Shake: {
        if (!down) return true;
        const double saved[2] = {x_, y_};
        for (double x : {kShakeStrength, -kShakeStrength, kShakeStrength, 0.0}) {
            x_ = x;
            send();
        }
        x_ = saved[0];
        y_ = saved[1];
        return true;
    }
    default:
        return false;
    }
    send();
    return true;
}

void TiltKeys::afterStep() {
    if ((x_ != 0 || y_ != 0) && ++framesSinceSent_ >= kTiltResendFrames) send();
}

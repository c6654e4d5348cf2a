#pragma once

#include "Zandel.h"

#include "engine/Touch.h"

// The hero of a stage with reversible gravity: tilting the phone turns it upside down, and it then
// walks on the ceilings with gravity pulling upward until it is tilted back.
class RevZandel : public Zandel, public engine::AccelerometerDelegate {
public:
    // The tilt (the sample's y component, negated) that counts toward turning over, either way.
    static constexpr double kTiltThreshold = 0.5;
    // Frames in a row the tilt must point the other way, the last one while standing.
    static constexpr int kTiltFramesToTurn = 11;
    // The half turn of the picture, and the time after which the hero can be steered again.
    static constexpr float kFlipSeconds = 0.3f;
    static constexpr float kFlipDegrees = -180;
    static constexpr float kFlipControlSeconds = 0.35f;
    // The sampling interval asked of the platform, in seconds.
    static constexpr double kSampleInterval = 0.5;
    // Upside down, the hero has fallen out of the map above this.
    static constexpr float kFallOutTopY = 450;

    ENGINE_CREATE_FUNC(RevZandel)

    void loop() override;
    bool checkSetLand() override;
    void eventCheck() override;

    void didAccelerate(const engine::Acceleration& sample) override;
    // Gives control back after a turn-over: a timer callback.
    void rotateStopGo(float dt = 0);

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    int upsideDown = 0;
    int flipping = 0;
    int tiltFrames = 0;
    engine::RefPtr<engine::Action> flipAction;
    double tilt = 0;

protected:
    RevZandel() = default;

    void fall() override;
    void hitCeilingAndFloor() override;
    void spinPropeller() override {}
    void stopPropellerSpin() override {}
    void face(bool left) override;
    bool capturesRetireScreen() const override { return false; }

private:
    void countTilt();
    void turnOver(int toUpsideDown);
    void stopReceivingSamples();
};

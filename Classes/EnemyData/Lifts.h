#pragma once

#include "EnemyData/Enemy.h"

#include "engine/Touch.h"

#include <string>

// Platforms the hero stands on. The hero treats them as solid when they are in its solidObjects
// (the map's "collision" property, or TLiftCon's own blocks); these classes add the movement,
// carrying the hero and pushing it aside.

// A lift that shuttles between its start point (the right end) and `range` cells to the left of it,
// stopping at each end, and carries a hero standing on it. It ignores tiles and gravity and never
// kills.
class LiftX : public Enemy {
public:
    // --- tuning
    static constexpr float kSpeed = 2;      // map points per frame
    static constexpr int kPauseFrames = 30; // the stop at either end of the track
    static constexpr float kRangeCell = 25; // `range` counts cells of this many points
    static constexpr int kZOrder = -50;     // behind the stage objects, in front of the map
    // Asleep, the lift wakes while the hero is this far from it on either side, whether it moves
    // or not.
    static constexpr float kWakeNear = 336;
    static constexpr float kWakeFar = 360;
    // The hero's box is lowered by this much to find out whether it stands on the lift.
    static constexpr double kRideProbe = 0.1;

    ENGINE_CREATE_FUNC(LiftX)
    void initWithMapPointAndParam1(const engine::Vec2& point, int param) override;
    void action() override;
    void contact() override;
    void afterContact() override;
    void stamp() override;
    void checkAndSwitchActive() override;
    void active() override;

    // Whether the hero stands on (or overlaps) the lift.
    bool zandelRideCheck() const;

    int range = 0;
    int pauseFrames = 0;
    // How far the lift moved horizontally in the last frame.
    float stepX = 0;

protected:
    LiftX() : LiftX("lift.png") {}
    explicit LiftX(const char* picture) : picture_(picture) {}

private:
    const char* picture_;
};

// The shorter shuttling lift.
class LiftX2 : public LiftX {
public:
    ENGINE_CREATE_FUNC(LiftX2)

protected:
    LiftX2() : LiftX("liftx2.png") {}
};

// A lift that stays put (its range is not used).
class EasyLift : public LiftX {
public:
    ENGINE_CREATE_FUNC(EasyLift)
    void action() override;

protected:
    EasyLift() : LiftX("easyyuka.png") {}
};

// One of the two blocks the player places by touching the screen: it stays where the last touch
// put it, never sleeps and never hurts.
class TLift : public Enemy {
public:
    static constexpr int kZOrder = -1;

    ENGINE_CREATE_FUNC(TLift)
    // `which` is 0 for the first block, 1 for the second.
    void initWithMapPointAndParam1(const engine::Vec2& point, int which) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void inActive() override;
    void changeFlip() override;

protected:
    TLift() = default;
};

// Places its two blocks, in turn, under the player's finger. It shows a mark where the finger came
// down, watches every touch without taking any away from the pad, and is always awake and harmless.
class TLiftCon : public Enemy, public engine::TouchDelegate {
public:
    // --- tuning
    // Served with the pad and before the buttons; touches are never swallowed.
    static constexpr int kTouchPriority = -110;
    static constexpr int kCooldownFrames = 30; // touches are ignored this long after one is used
    // Touches on the pad's buttons along the bottom of the window place nothing.
    static constexpr float kPadBandTop = 100;
    static constexpr float kPadLeftRight = 200;  // the direction buttons end here
    static constexpr float kPadRightWidth = 100; // the jump button covers this much on the right
    static constexpr float kMarkStartScale = 0.1f;
    static constexpr float kMarkEndScale = 1.5f;
    static constexpr float kMarkSeconds = 0.5f;

    ENGINE_CREATE_FUNC(TLiftCon)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;
    void action() override;
    void contact() override;
    void stamp() override;
    void inActive() override;
    void changeFlip() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    // Which block the next touch moves: 0 liftA, 1 liftB.
    int nextLift = 0;
    int cooldown = 0;
    // Also held by the stage scene; held here too so that a touch can never reach a block that
    // has already gone.
    engine::RefPtr<TLift> liftA;
    engine::RefPtr<TLift> liftB;
    engine::RefPtr<engine::Action> markAction;

protected:
    TLiftCon() = default;

private:
    // A block made and registered with the stage like a map object, or null without its picture.
    static TLift* addLift(const engine::Vec2& point, int which);
    void stopTouches();
};

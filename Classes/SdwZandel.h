#pragma once

#include "Zandel.h"

// The hero of the stages swept by a wall of darkness (the object that sets `shadow`): wherever the
// darkness covers the hero, floors and walls no longer hold it. On a stage without the darkness it
// plays as the plain hero.
class SdwZandel : public Zandel {
public:
    // In easy mode the hero of this stage starts this far right of the map's start point.
    static constexpr const char* kHeadStartStage = "5-3";
    static constexpr float kEasyHeadStart = 125;
    // The darkness reaches this many window widths to the right of the darkness object's left edge.
    static constexpr float kDarknessWindows = 2;

    ENGINE_CREATE_FUNC(SdwZandel)

    void loop() override;
    bool checkSetLand() override;
    void onEnter() override;

    // The right edge of the darkness, in map points; only meaningful with a `shadow`.
    float darknessEdge() const;
    // The hero's right edge is not past the darkness's edge.
    bool insideDarkness() const;

    int inShadow = 0;

protected:
    SdwZandel() = default;

    void blockLeft() override;
    void blockRight() override;
    void hitCeilingAndFloor() override;
    void spinPropeller() override;
    bool capturesRetireScreen() const override { return !shadow; }

private:
    bool noDarknessLogged_ = false;
};

#pragma once

#include "engine/Layer.h"

// The scope overlay: everything is black except the circular window of the picture "scope.png",
// which follows the player's finger.
class ScopeLayer : public engine::Layer {
public:
    // Sees every touch before the buttons, as the pad does, and takes none away from them.
    static constexpr int kTouchPriority = -110;
    // Touches in the pad's corners do not move the scope: below kPadTopY, left of kPadLeftX or
    // within kPadRightWidth of the right edge.
    static constexpr float kPadTopY = 100;
    static constexpr float kPadLeftX = 200;
    static constexpr float kPadRightWidth = 100;

    ENGINE_CREATE_FUNC(ScopeLayer)
    // Fails (logged) without the picture: the stage then plays without the overlay.
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onExitTransitionDidStart() override;

protected:
    ScopeLayer() = default;

private:
    void follow(const engine::Vec2& p);
};

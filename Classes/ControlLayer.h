#pragma once

#include "engine/Layer.h"

class SpriteBtn;

// The on-screen pad: left (L), right (R), jump (A) and pause (S). It keeps four held flags that the
// stage loop copies every frame, and lets a thumb slide between L and R without lifting.
class ControlLayer : public engine::Layer {
public:
    static constexpr int kTagLeft = 110;
    static constexpr int kTagRight = 105;
    // Served before the buttons (-100) and never swallowing, so it sees every touch and takes none.
    static constexpr int kTouchPriority = -110;

    ENGINE_CREATE_FUNC(ControlLayer)
    // A stage whose map shows the banner overlay moves the pause button down out of its way.
    static ControlLayer* createForBannerStage(bool bannerStage);
    bool init() override { return initWithBannerStage(false); }
    bool initWithBannerStage(bool bannerStage);

    // Called by the stage loop at the start of every frame: handles the last moved touch once.
    void loop();
    void touchMovedEvent();
    void checkPressCount();

    void onPress_L(SpriteBtn* button);
    void onRelease_L(SpriteBtn* button);
    void onPress_R(SpriteBtn* button);
    void onRelease_R(SpriteBtn* button);
    void onPress_A(SpriteBtn* button);
    void onRelease_A(SpriteBtn* button);
    void onPress_S(SpriteBtn* button);
    void onRelease_S(SpriteBtn* button);

    // The button 'L', 'R', 'A' or 'S' (hosts press it through real touches), or null.
    SpriteBtn* buttonFor(char button) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    int leftOn = 0;
    int rightOn = 0;
    int jumpOn = 0;
    int pauseOn = 0;
    int dirPressed = 0;
    int dirCount = 0;
    // Held, so that a touch that ended before the next frame can still be looked at.
    engine::RefPtr<engine::Touch> movedTouch;

private:
    void addButtons(bool bannerStage);
    // A and S carry no tag; the pad keeps them (its children, alive as long as the pad).
    SpriteBtn* jumpButton_ = nullptr;
    SpriteBtn* pauseButton_ = nullptr;
    void showDirection(int tag, const char* frameName);
};

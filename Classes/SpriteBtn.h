#pragma once

#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <string>

class SpriteBtn;

// A button listener: an operation of the target object taking the button.
using SEL_BtnHandler = void (engine::Ref::*)(SpriteBtn*);
#define BTN_HANDLER(fn) static_cast<::SEL_BtnHandler>(&fn)

// The game's touch button: a sprite that takes a touch landing on it, shows its pressed picture,
// optionally tints itself, and calls a listener on touch-down and another on touch-up. What a
// button does lives entirely in the listeners of its owner.
class SpriteBtn : public engine::Sprite, public engine::TouchDelegate {
public:
    // Buttons are served after full-screen receivers that only watch touches (the pad, -110).
    static constexpr int kDefaultTouchPriority = -100;
    static constexpr engine::Color3B kNoTint{255, 255, 255};

    // `normal` and `pressed` are sprite-frame names; an empty `pressed` means no pressed picture.
    // Null (logged) when the normal frame is unknown.
    static SpriteBtn* createWithBtnFiles(const std::string& normal, const std::string& pressed,
                                         int priority = kDefaultTouchPriority);
    // The picture comes from the file `normal`; a pressed name is still a sprite-frame name.
    static SpriteBtn* createWithBtnFilesNoSpriteFrame(const std::string& normal, const std::string& pressed,
                                                      int priority = kDefaultTouchPriority);

    // The target is not retained: it must outlive the button (normally it is the button's layer).
    void addListner(engine::Ref* target, SEL_BtnHandler handler);
    void addListnerRelease(engine::Ref* target, SEL_BtnHandler handler);
    void setPressColor(uint8_t r, uint8_t g, uint8_t b) { pressColor_ = {r, g, b}; }
    const engine::Color3B& getPressColor() const { return pressColor_; }
    int getTouchPriority() const { return touchPriority_; }
    bool isPressed() const { return pressed_; }
    const std::string& getNormalFrameName() const { return normalName_; }
    const std::string& getPressedFrameName() const { return pressedName_; }

    virtual void onPress();
    virtual void onRelease();
    // The touch in the button's own space, against its content rectangle, edges included.
    bool containsTouchLocation(const engine::Touch* touch) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    // When false, a release leaves the picture and the tint as the listeners or an animation left
    // them.
    bool restoreOnRelease = true;

protected:
    SpriteBtn() = default;
    bool initWithBtnFrames(const std::string& normal, const std::string& pressed, int priority);
    bool initWithBtnFile(const std::string& normal, const std::string& pressed, int priority);
    // Shows the cached sprite frame `name`; an unknown name leaves the picture as it is.
    void showFrame(const std::string& name);
    bool isShownWithParent() const;

    struct Listener {
        engine::Ref* target = nullptr;
        SEL_BtnHandler handler = nullptr;
        void call(SpriteBtn* button) const {
            if (target && handler) (target->*handler)(button);
        }
    };

    std::string normalName_;
    std::string pressedName_;
    Listener pressListener_;
    Listener releaseListener_;
    bool pressed_ = false;
    engine::Color3B pressColor_ = kNoTint;
    int touchPriority_ = kDefaultTouchPriority;
};

/*
 * Presses and releases a button that claims touches by position alone and leaves the visibility
 * test to the handlers. `pressed_` pairs the two, and the tint and picture change before either
 * listener is called.
 */
#include "SpriteBtnSub.h"

SpriteBtnSub* SpriteBtnSub::createWithBtnFilesNoSpriteFrame(const std::string& file,
                                                            const std::string& pressed, int priority) {
    auto* button = new SpriteBtnSub();
    return engine::autoreleasedOrNull(button, button->initWithBtnFile(file, pressed, priority));
}

bool SpriteBtnSub::onTouchBegan(engine::Touch* touch) {
    if (!containsTouchLocation(touch)) return false;
    onPress();
    return true;
}

void SpriteBtnSub::onPress() {
    // Unlike in the base class, a repeated press does nothing at all, not even the tint.
    if (!isVisible() || pressed_) return;
    engine::RefPtr<SpriteBtnSub> keep(this); // a listener may take the button off the screen
    if (tints()) setColor(pressColor_);
    pressed_ = true;
    if (!pressedName_.empty()) showFrame(pressedName_);
    pressListener_.call(this);
}

void SpriteBtnSub::onRelease() {
    if (!isVisible() || !pressed_) return;
    engine::RefPtr<SpriteBtnSub> keep(this);
    if (tints()) setColor(kNoTint);
    if (!pressedName_.empty()) showFrame(normalName_);
    releaseListener_.call(this);
    // Stays set during the listener, so a press made from within it is ignored.
    pressed_ = false;
}

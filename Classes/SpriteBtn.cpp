/*
 * Turns touches into a press and a release, each with a picture change, an optional tint and one
 * listener call. The create functions set up the picture and the names, onEnter and onExit tie the
 * button to the touch dispatcher, and a touch that lands on a shown button runs onPress and later
 * onRelease. `pressed_` links the two, so that each press calls its listeners once.
 */
#include "SpriteBtn.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace {

// Every button shows a picture; without one there is no button, and the log names the picture.
bool startOnPicture(SpriteBtn& button, engine::SpriteFrame* picture, const std::string& name) {
    // The names and priority are stored by the callers only after this has succeeded.
    if (picture && button.initWithSpriteFrame(picture)) return true;
    engine::log("SpriteBtn: no button, the picture %s is missing", name.c_str());
    return false;
}

} // namespace

SpriteBtn* SpriteBtn::createWithBtnFiles(const std::string& normal, const std::string& pressed,
                                         int priority) {
    auto* button = new SpriteBtn();
    return engine::autoreleasedOrNull(button, button->initWithBtnFrames(normal, pressed, priority));
}

SpriteBtn* SpriteBtn::createWithBtnFilesNoSpriteFrame(const std::string& normal, const std::string& pressed,
                                                      int priority) {
    auto* button = new SpriteBtn();
    return engine::autoreleasedOrNull(button, button->initWithBtnFile(normal, pressed, priority));
}

bool SpriteBtn::initWithBtnFrames(const std::string& normal, const std::string& pressed, int priority) {
    if (!startOnPicture(*this, engine::SpriteFrameCache::getInstance().spriteFrameByName(normal), normal))
        return false;
    normalName_ = normal;
    pressedName_ = pressed;
    touchPriority_ = priority;
    return true;
}

bool SpriteBtn::initWithBtnFile(const std::string& normal, const std::string& pressed, int priority) {
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(normal);
    if (!startOnPicture(*this, texture ? engine::SpriteFrame::createWithTexture(texture) : nullptr, normal))
        return false;
    normalName_ = normal;
    pressedName_ = pressed;
    touchPriority_ = priority;
    return true;
}

void SpriteBtn::addListner(engine::Ref* target, SEL_BtnHandler handler) {
    // There is one slot for each event, so a second call replaces the earlier listener.
    pressListener_ = {target, handler};
}

void SpriteBtn::addListnerRelease(engine::Ref* target, SEL_BtnHandler handler) {
    releaseListener_ = {target, handler};
}

void SpriteBtn::onEnter() {
    // The priority is read here, so it has to be set before the button enters the screen. onExit
    // undoes this registration.
    engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, true);
    Sprite::onEnter();
}

void SpriteBtn::onExit() {
    engine::Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Sprite::onExit();
}

bool SpriteBtn::isShownWithParent() const {
    // Only the direct parent is asked; a hidden node further up does not count.
    const engine::Node* parent = getParent();
    return isVisible() && (!parent || parent->isVisible());
}

bool SpriteBtn::containsTouchLocation(const engine::Touch* touch) const {
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

bool SpriteBtn::onTouchBegan(engine::Touch* touch) {
    if (!containsTouchLocation(touch) || !isShownWithParent()) return false;
    onPress();
    return true;
}

void SpriteBtn::onTouchEnded(engine::Touch* touch) {
    (void)touch;
    // Wherever the finger is now: sliding off the button does not cancel the press.
    onRelease();
}

void SpriteBtn::onPress() {
    // Checked again because onPress is public and can be called without a touch.
    if (!isShownWithParent()) return;
    engine::RefPtr<SpriteBtn> keep(this); // a listener may take the button off the screen
    // A second press before the release skips the picture and the listener and only sets the
    // colour again.
    if (!pressed_) {
        pressed_ = true;
        if (!pressedName_.empty()) showFrame(pressedName_);
        pressListener_.call(this);
    }
    // After the listener, so that a set press colour wins over a tint the listener applied.
    if (pressColor_ != kNoTint) setColor(pressColor_);
}

void SpriteBtn::onRelease() {
    engine::RefPtr<SpriteBtn> keep(this);
    if (pressed_) {
        if (!pressedName_.empty() && restoreOnRelease) showFrame(normalName_);
        releaseListener_.call(this);
        // Cleared after the listener, which therefore still sees isPressed() as true.
        pressed_ = false;
    }
    // White stands for no press colour: such a button never touches its colour, and a tint set by
    // a listener stays. With a press colour of 128, 128, 128 the release goes back to white.
    if (pressColor_ != kNoTint && restoreOnRelease) setColor(kNoTint);
}

void SpriteBtn::showFrame(const std::string& name) {
    // An unknown name is logged by the cache and leaves the picture as it is.
    setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(name));
}

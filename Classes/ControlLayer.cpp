#include "ControlLayer.h"

#include "GameManager.h"
#include "SpriteBtn.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

namespace {

constexpr const char* kLeftFrame = "tet_btn_l.png";
constexpr const char* kLeftOnFrame = "tet_btn_l_on.png";
constexpr const char* kRightFrame = "tet_btn_r.png";
constexpr const char* kRightOnFrame = "tet_btn_r_on.png";
constexpr const char* kJumpFrame = "tet_btn_a.png";
constexpr const char* kJumpOnFrame = "tet_btn_a_on.png";
constexpr const char* kToTitleFrame = "totitle.png";
constexpr const char* kPauseFrame = "pause.png";

// A slide only counts in the band of the direction buttons: below this height, left of kSlideLeftX
// is L, up to kSlideRightX is R, farther right the held direction stays.
constexpr float kSlideTopY = 100;
constexpr float kSlideLeftX = 75;
constexpr float kSlideRightX = 165;
// How far the pause button moves down on a banner stage, in points.
constexpr float kBannerPauseDrop = 50;

} // namespace

ControlLayer* ControlLayer::createForBannerStage(bool bannerStage) {
    auto* layer = new ControlLayer();
    return engine::autoreleasedOrNull(layer, layer->initWithBannerStage(bannerStage));
}

bool ControlLayer::initWithBannerStage(bool bannerStage) {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    leftOn = rightOn = jumpOn = pauseOn = dirPressed = dirCount = 0;
    movedTouch = nullptr;
    addButtons(bannerStage);
    return true;
}

void ControlLayer::addButtons(bool bannerStage) {
    engine::Size visible = engine::Director::getInstance().getVisibleSize();

    // A missing picture leaves its button out; the pad still works with the others.
    SpriteBtn* left = SpriteBtn::createWithBtnFiles(kLeftFrame, kLeftOnFrame);
    SpriteBtn* right = SpriteBtn::createWithBtnFiles(kRightFrame, kRightOnFrame);
    SpriteBtn* jump = SpriteBtn::createWithBtnFiles(kJumpFrame, kJumpOnFrame);
    const bool atStageSelect =
        GameManager::sharedManager()->nowArea->getString() == GameManager::kStageSelectArea;
    const char* pauseFrame = atStageSelect ? kToTitleFrame : kPauseFrame;
    SpriteBtn* pause = SpriteBtn::createWithBtnFiles(pauseFrame, pauseFrame);

    // All three bottom buttons share L's height for their row; R is laid out as wide as L.
    const float rowY = left ? left->getContentSize().height * 0.5f : 0;
    if (left) {
        left->setPosition(left->getContentSize().width * 0.5f, rowY);
        left->addListner(this, BTN_HANDLER(ControlLayer::onPress_L));
        left->addListnerRelease(this, BTN_HANDLER(ControlLayer::onRelease_L));
        addChild(left, 0, kTagLeft);
    }
    if (right) {
        right->setPosition(right->getContentSize().width * 1.5f, rowY);
        right->addListner(this, BTN_HANDLER(ControlLayer::onPress_R));
        right->addListnerRelease(this, BTN_HANDLER(ControlLayer::onRelease_R));
        addChild(right, 0, kTagRight);
    }
    if (jump) {
        jump->setPosition(visible.width - jump->getContentSize().width * 0.5f, rowY);
        jump->addListner(this, BTN_HANDLER(ControlLayer::onPress_A));
        jump->addListnerRelease(this, BTN_HANDLER(ControlLayer::onRelease_A));
        addChild(jump);
        jumpButton_ = jump;
    }
    if (pause) {
        const engine::Size s = pause->getContentSize();
        if (atStageSelect) {
            pause->setPosition(s.width * 0.75f, visible.height - s.height * 0.75f);
        } else {
            float y = visible.height - s.height * 0.6f;
            if (bannerStage) y -= kBannerPauseDrop;
            pause->setPosition(visible.width - s.width * 0.6f, y);
        }
        pause->addListner(this, BTN_HANDLER(ControlLayer::onPress_S));
        pause->addListnerRelease(this, BTN_HANDLER(ControlLayer::onRelease_S));
        addChild(pause);
        pauseButton_ = pause;
    }
}

SpriteBtn* ControlLayer::buttonFor(char button) const {
    switch (button) {
    case 'L':
        return static_cast<SpriteBtn*>(getChildByTag(kTagLeft));
    case 'R':
        return static_cast<SpriteBtn*>(getChildByTag(kTagRight));
    case 'A':
        return jumpButton_;
    case 'S':
        return pauseButton_;
    default:
        return nullptr;
    }
}

void ControlLayer::loop() {
    if (!movedTouch) return;
    touchMovedEvent();
    movedTouch = nullptr;
}

void ControlLayer::touchMovedEvent() {
    if (!movedTouch) return;
    const engine::Vec2 p = movedTouch->getLocation();
    if (p.y > kSlideTopY || dirPressed != 1) return;
    // With a finger on each of L and R a slide decides nothing.
    if (p.x < kSlideLeftX) {
        if (dirCount != 1) return;
        leftOn = 1;
        showDirection(kTagLeft, kLeftOnFrame);
        rightOn = 0;
        showDirection(kTagRight, kRightFrame);
    } else if (p.x <= kSlideRightX) {
        if (dirCount != 1) return;
        leftOn = 0;
        showDirection(kTagLeft, kLeftFrame);
        rightOn = 1;
        showDirection(kTagRight, kRightOnFrame);
    }
}

void ControlLayer::checkPressCount() {
    if (dirCount == 0) {
        leftOn = 0;
        rightOn = 0;
        showDirection(kTagLeft, kLeftFrame);
        showDirection(kTagRight, kRightFrame);
    }
    if (!leftOn && !rightOn) dirCount = 0;
}

void ControlLayer::showDirection(int tag, const char* frameName) {
    auto* button = dynamic_cast<SpriteBtn*>(getChildByTag(tag));
    if (!button) return;
    // An unknown name is logged by the cache and leaves the picture as it is.
    button->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName));
}

void ControlLayer::onPress_L(SpriteBtn*) {
    dirPressed = 1;
    leftOn = 1;
    rightOn = 0;
    ++dirCount;
}

void ControlLayer::onPress_R(SpriteBtn*) {
    dirPressed = 1;
    leftOn = 0;
    rightOn = 1;
    ++dirCount;
}

void ControlLayer::onRelease_L(SpriteBtn*) {
    leftOn = 0;
    dirPressed = 0;
    dirCount = std::max(dirCount - 1, 0);
    if (dirCount > 0) rightOn = 1; // the other finger still holds R
    checkPressCount();
}

void ControlLayer::onRelease_R(SpriteBtn*) {
    rightOn = 0;
    dirPressed = 0;
    dirCount = std::max(dirCount - 1, 0);
    if (dirCount > 0) leftOn = 1; // the other finger still holds L
    checkPressCount();
}

void ControlLayer::onPress_A(SpriteBtn*) { jumpOn = 1; }
void ControlLayer::onRelease_A(SpriteBtn*) { jumpOn = 0; }
void ControlLayer::onPress_S(SpriteBtn*) { pauseOn = 1; }
void ControlLayer::onRelease_S(SpriteBtn*) { pauseOn = 0; }

bool ControlLayer::onTouchBegan(engine::Touch*) {
    // Claimed only so that its moves arrive; the buttons behind still get the touch.
    return true;
}

void ControlLayer::onTouchMoved(engine::Touch* touch) { movedTouch = touch; }

void ControlLayer::onTouchCancelled(engine::Touch*) {
    // The system took the touches away: stop the hero. dirPressed and dirCount are corrected by the
    // next press and release.
    leftOn = 0;
    rightOn = 0;
    jumpOn = 0;
    pauseOn = 0;
}

#include "ScopeLayer.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kScopePicture = "scope.png";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
// The side blocks are this many window heights high, so that they cover the screen above and
// below the picture wherever the scope is.
constexpr float kSideBlockHeights = 2.5f;

} // namespace

bool ScopeLayer::init() {
    if (!Layer::init()) return false;
    engine::Sprite* scope = engine::Sprite::createWithSpriteFrameName(kScopePicture);
    if (!scope) {
        engine::log("ScopeLayer: picture %s missing, no scope", kScopePicture);
        return false;
    }
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setAnchorPoint({0.5f, 0.5f});

    // Four black blocks around the picture's box, all relative to the layer's position, which is
    // the picture's centre.
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size s = scope->getContentSize();
    const float sideHeight = win.height * kSideBlockHeights;
    const struct {
        engine::Size size;
        engine::Vec2 lowerLeft;
    } blocks[] = {
        {{win.width, sideHeight}, {s.width / 2, -sideHeight / 2}},               // right
        {{win.width, sideHeight}, {-s.width / 2 - win.width, -sideHeight / 2}},  // left
        {{win.width, win.height}, {-win.width / 2, s.height / 2}},               // top
        {{win.width, win.height}, {-win.width / 2, -s.height / 2 - win.height}}, // bottom
    };
    for (const auto& b : blocks) {
        engine::LayerColor* block = engine::LayerColor::create(kBlack, b.size.width, b.size.height);
        block->setPosition(b.lowerLeft);
        addChild(block);
    }
    scope->setPosition(0, 0);
    addChild(scope);
    return true;
}

void ScopeLayer::follow(const engine::Vec2& p) {
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    // The pad's corners steer the hero, not the scope.
    if (p.y < kPadTopY && (p.x < kPadLeftX || p.x > winWidth - kPadRightWidth)) return;
    setPosition(p);
}

bool ScopeLayer::onTouchBegan(engine::Touch* touch) {
    follow(touch->getLocation());
    return true; // claimed, so that the finger's moves come here too
}

void ScopeLayer::onTouchMoved(engine::Touch* touch) { follow(touch->getLocation()); }

void ScopeLayer::onExitTransitionDidStart() {
    setTouchEnabled(false);
    Layer::onExitTransitionDidStart();
}

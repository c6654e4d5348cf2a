/*
 * Draws a placeholder strip under one root node that stays in the overlay: show adds the strip,
 * hide removes it, and the flag follows both.
 */
#include "desktop/AdBanner.h"

#include "desktop/OverlayPanel.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"

namespace {
constexpr float kWidth = 320, kHeight = 25; // points: a phone banner across a 568-point screen
constexpr engine::Color4B kColour{60, 60, 60, 230};
} // namespace

AdBanner::AdBanner(engine::Node* overlay) : root_(engine::Node::create()) { overlay->addChild(root_); }

void AdBanner::show() {
    // A second show with no hide between them would stack another strip on the root.
    if (shown_) return;
    shown_ = true;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::LayerColor* strip = engine::LayerColor::create(kColour, kWidth, kHeight);
    // Centred: in a window 568 points wide the strip starts at (568 - 320) / 2 = 124.
    strip->setPosition((win.width - kWidth) * 0.5f, 0);
    if (engine::LabelBMFont* label = engine::LabelBMFont::create("advertisement", overlaypanel::kFont)) {
        label->setColor({170, 170, 170});
        label->setPosition(kWidth * 0.5f, kHeight * 0.5f);
        strip->addChild(label);
    }
    root_->addChild(strip);
}

void AdBanner::hide() {
    shown_ = false;
    root_->removeAllChildren();
}

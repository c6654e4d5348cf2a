/*
 * Draws a frame of four solid bars around a button, under one node that is added to the overlay at
 * construction. The last rectangle is remembered, so calling show() again with an unmoved button
 * costs nothing, and the bars are rebuilt only when the rectangle changes or the frame had been
 * taken away.
 */
#include "desktop/FocusMarker.h"

#include "desktop/OverlayPanel.h"

#include "engine/Layer.h"

namespace {
constexpr float kThickness = 2; // points
constexpr float kGap = 2;       // points between the button and the frame
} // namespace

FocusMarker::FocusMarker(engine::Node* overlay) : root_(engine::Node::create()) { overlay->addChild(root_); }

void FocusMarker::show(const std::optional<TouchableButton>& button) {
    if (!button) {
        if (visible_) root_->removeAllChildren();
        visible_ = false;
        return;
    }
    const engine::Rect& r = button->bounds;
    if (visible_ && r.origin == shown_.origin && r.size == shown_.size) return;
    root_->removeAllChildren();
    // The frame lies wholly outside the button: one 40 wide at x = 10 gets x0 = 6 and w = 48.
    const float x0 = r.origin.x - kGap - kThickness, y0 = r.origin.y - kGap - kThickness;
    const float w = r.size.width + 2 * (kGap + kThickness), h = r.size.height + 2 * (kGap + kThickness);
    const engine::Color3B c = overlaypanel::kHighlightColour;
    const engine::Color4B colour{c.r, c.g, c.b, 255};
    // Neighbouring bars overlap at the corners, which does not show because the colour is opaque.
    const engine::Rect bars[4] = {{x0, y0, w, kThickness},
                                  {x0, y0 + h - kThickness, w, kThickness},
                                  {x0, y0, kThickness, h},
                                  {x0 + w - kThickness, y0, kThickness, h}};
    for (const engine::Rect& b : bars) {
        engine::LayerColor* bar = engine::LayerColor::create(colour, b.size.width, b.size.height);
        bar->setPosition(b.origin.x, b.origin.y);
        root_->addChild(bar);
    }
    shown_ = r;
    visible_ = true;
}

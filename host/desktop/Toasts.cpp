#include "desktop/Toasts.h"

#include "desktop/OverlayPanel.h"

#include "engine/Director.h"

namespace {
constexpr std::size_t kLineWidth = 70; // characters of the small font across most of the screen
constexpr float kTopGap = 4;           // points between the box and the top of the screen
} // namespace

Toasts::Toasts(engine::Node* overlay) : root_(engine::Node::create()) { overlay->addChild(root_); }

void Toasts::show(const std::string& text, uint64_t nowMillis, uint64_t showMillis) {
    root_->removeAllChildren();
    text_ = text;
    shownAt_ = nowMillis;
    showMillis_ = showMillis;
    engine::LayerColor* box = overlaypanel::box(overlaypanel::wrap(text, kLineWidth));
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size s = box->getContentSize();
    box->setPosition((win.width - s.width) * 0.5f, win.height - s.height - kTopGap);
    root_->addChild(box);
}

void Toasts::hide() {
    root_->removeAllChildren();
    text_.clear();
}

void Toasts::tick(uint64_t nowMillis) {
    if (!text_.empty() && nowMillis - shownAt_ >= showMillis_) hide();
}

/*
 * Stops and restarts the game through the application's own background and foreground calls, with
 * a dimmed screen over it in between. All that is drawn hangs under one node on the overlay, so
 * resuming only has to empty that node. The paused flag turns a repeated pause or resume into
 * nothing, which keeps the two application calls in pairs.
 */
#include "desktop/PauseScreen.h"

#include "desktop/OverlayPanel.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"

namespace {
constexpr float kTitleGap = 12; // points between "PAUSED" and the box of controls
}

PauseScreen::PauseScreen(engine::Node* overlay) : root_(engine::Node::create()) { overlay->addChild(root_); }

void PauseScreen::pause(const std::vector<std::string>& help) {
    if (paused_) return;
    paused_ = true;
    if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    root_->addChild(engine::LayerColor::create({0, 0, 0, kDimAlpha}, win.width, win.height));
    std::vector<std::string> lines = help;
    lines.push_back("");
    lines.push_back("Press any key to go on");
    engine::LayerColor* box = overlaypanel::boxAt(lines, {win.width * 0.5f, win.height * 0.42f});
    root_->addChild(box);
    panel_ = engine::Rect(box->getPositionX(), box->getPositionY(), box->getContentSize().width,
                          box->getContentSize().height);
    if (engine::LabelBMFont* title = engine::LabelBMFont::create("PAUSED", overlaypanel::kLargeFont)) {
        const float h = title->getContentSize().height;
        // With a box from y 80, 100 high, and a title 20 high, the title's middle is at 80 + 100 +
        // 12 + 10 = 202; the bounds then grow by 32 to end at 212, the title's top.
        title->setPosition(win.width * 0.5f, panel_.origin.y + panel_.size.height + kTitleGap + h * 0.5f);
        root_->addChild(title);
        panel_.size.height += kTitleGap + h;
    }
    engine::log("desktop: paused at frame %llu; box %g %g %g %g", // x y width height, design points
                static_cast<unsigned long long>(engine::Director::getInstance().getFrameCount()),
                panel_.origin.x, panel_.origin.y, panel_.size.width, panel_.size.height);
}

void PauseScreen::resume() {
    if (!paused_) return;
    paused_ = false;
    root_->removeAllChildren();
    if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
    engine::log("desktop: resumed");
}

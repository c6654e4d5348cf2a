/*
 * Shows or removes one line of help as the hero comes to rest on the map's first area or leaves
 * it. The state is worked out anew on each update, but the label is touched only when that state
 * changes.
 */
#include "desktop/WorldMapHint.h"

#include "GameManager.h"
#include "GameView.h"
#include "SteselSceneLayer.h"
#include "desktop/Controls.h"
#include "desktop/OverlayPanel.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"

namespace {

constexpr int kHouse = 0;         // the world map's area 0
constexpr float kHintHeight = 30; // points above the bottom: inside the map's lower black bar

bool heroOnTheHouse() {
    if (gameview::inTransition()) return false;
    auto* map =
        dynamic_cast<SteselSceneLayer*>(gameview::layerOf(engine::Director::getInstance().getRunningScene()));
    // The cast gives null on any other screen, and the tests after it are then not reached. The
    // hero must stand still: walking, a pending automatic walk or leaving the map each hide the
    // hint.
    return map && GameManager::sharedManager()->nowStage == kHouse && !map->leftWalk && !map->rightWalk &&
           !map->autoWalkDelay && !map->leaving;
}

} // namespace

WorldMapHint::WorldMapHint(engine::Node* overlay) : root_(engine::Node::create()) {
    overlay->addChild(root_);
}

void WorldMapHint::update(const Controls& controls) {
    const bool show = heroOnTheHouse();
    if (show == shown_) return;
    shown_ = show;
    root_->removeAllChildren();
    if (!show) return;
    // The key names are read when the hint appears, so a change of keys shows the next time it
    // does.
    const std::string text = controls.firstKeyName(Action::Right) + ": walk to an area    " +
                             controls.firstKeyName(Action::Jump) + ": enter it";
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(text, overlaypanel::kFont)) {
        label->setColor(overlaypanel::kHighlightColour);
        label->setPosition(engine::Director::getInstance().getWinSize().width * 0.5f, kHintHeight);
        root_->addChild(label);
    }
}

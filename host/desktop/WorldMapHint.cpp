#include "desktop/WorldMapHint.h"

#include "GameManager.h"
#include "SteselSceneLayer.h"
#include "desktop/Controls.h"
#include "desktop/OverlayPanel.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Transition.h"

namespace {

constexpr int kHouse = 0;          // the world map's area 0
constexpr float kHintHeight = 30;  // points above the bottom: inside the map's lower black bar

// The key names of an action without its gamepad buttons, the first one only.
std::string firstKey(const Controls& c, Action a) {
    std::string all = c.describe(a);
    return all.substr(0, all.find(','));
}

bool heroOnTheHouse() {
    engine::Director& d = engine::Director::getInstance();
    if (dynamic_cast<engine::TransitionScene*>(d.getRunningScene())) return false;
    engine::Scene* scene = d.getRunningScene();
    if (!scene || scene->getChildren().empty()) return false;
    auto* map = dynamic_cast<SteselSceneLayer*>(scene->getChildren().front().get());
    return map && GameManager::sharedManager()->nowStage == kHouse && !map->leftWalk && !map->rightWalk &&
           !map->autoWalkDelay && !map->leaving;
}

} // namespace

WorldMapHint::WorldMapHint(engine::Node* overlay) : root_(engine::Node::create()) { overlay->addChild(root_); }

void WorldMapHint::update(const Controls& controls) {
    const bool show = heroOnTheHouse();
    if (show == shown_) return;
    shown_ = show;
    root_->removeAllChildren();
    if (!show) return;
    const std::string text = firstKey(controls, Action::Right) + ": walk to an area    " +
                             firstKey(controls, Action::Jump) + ": enter it";
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(text, overlaypanel::kFont)) {
        label->setColor(overlaypanel::kHighlightColour);
        label->setPosition(engine::Director::getInstance().getWinSize().width * 0.5f, kHintHeight);
        root_->addChild(label);
    }
}

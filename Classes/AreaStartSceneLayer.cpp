/*
 * Shows the stage number on black and moves on without any input. The number is read from
 * GameManager once, while init builds the label, so nowStage must be set before scene() is called.
 * The timer is one-shot and is started only from onEnterTransitionDidFinish; goArea then asks
 * SceneFactory for the stage and fades to it.
 */
#include "AreaStartSceneLayer.h"

#include "GameManager.h"
#include "SceneFactory.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Transition.h"

#include <string>

namespace {

constexpr const char* kFont = "ab60.fnt";

} // namespace

engine::Scene* AreaStartSceneLayer::scene() {
    return engine::Scene::createWithLayer(AreaStartSceneLayer::create());
}

bool AreaStartSceneLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    addChild(engine::LayerColor::create({0, 0, 0, 255}));
    const std::string text = "STAGE " + std::to_string(GameManager::sharedManager()->nowStage);
    // A null label costs only the text: the black screen and its timer still lead on.
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(text, kFont)) {
        label->setColor({255, 255, 255});
        label->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(label);
    }
    return true;
}

void AreaStartSceneLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce(ENGINE_SCHEDULE(AreaStartSceneLayer::goArea), kShowSeconds);
}

void AreaStartSceneLayer::goArea(float) {
    // The stage select has already named the area's first stage in nowArea.
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kFadeSeconds, SceneFactory::stage()));
}

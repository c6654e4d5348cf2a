#include "WarpSceneLayer.h"

#include "GameManager.h"
#include "SceneFactory.h"

#include "engine/Director.h"
#include "engine/Transition.h"

engine::Scene* WarpSceneLayer::scene() { return engine::Scene::createWithLayer(WarpSceneLayer::create()); }

bool WarpSceneLayer::init() {
    if (!Layer::init()) return false;
    // The warp event has set nowArea to the destination: keep it if the game ends here.
    GameManager::sharedManager()->saveGameData();
    addChild(engine::LayerColor::create({0, 0, 0, 255}));
    return true;
}

void WarpSceneLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce(ENGINE_SCHEDULE(WarpSceneLayer::goArea), kShowSeconds);
}

void WarpSceneLayer::goArea(float) {
    engine::Director::getInstance().replaceScene(
        engine::TransitionRadialCW::create(kWipeSeconds, SceneFactory::stage()));
}

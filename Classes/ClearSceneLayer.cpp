/*
 * Fills the screen with black, waits 2.2 seconds from the end of the incoming transition, then
 * fades to the next scene over one second.
 */
#include "ClearSceneLayer.h"

#include "SceneFactory.h"

#include "engine/Director.h"
#include "engine/Transition.h"

engine::Scene* ClearSceneLayer::scene() { return engine::Scene::createWithLayer(ClearSceneLayer::create()); }

bool ClearSceneLayer::init() {
    if (!Layer::init()) return false;
    // The clear event has already stopped the music and recorded the progress.
    addChild(engine::LayerColor::create({0, 0, 0, 255}));
    return true;
}

void ClearSceneLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce(ENGINE_SCHEDULE(ClearSceneLayer::delayTransition), kShowSeconds);
}

void ClearSceneLayer::delayTransition(float) {
    // The next scene is asked for only when the timer fires, not when this one is built.
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kFadeSeconds, SceneFactory::afterStage()));
}

/*
 * Watches the running scene after each step and cuts short the change from a stage to the miss
 * screen when a death caused it. Outside a transition it notes the stage and its death count; once
 * a transition leaves that stage, it decides a single time and forgets the stage. The rebuilt
 * stage is then picked up as a new one.
 */
#include "QuickRetry.h"

#include "GameView.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "SceneFactory.h"
#include "resultSceneLayer.h"

#include "engine/Director.h"
#include "engine/Transition.h"

namespace {

constexpr int kRetryLife = 99; // what the miss screen's retry sets

template <class T>
T* layerOf(engine::Scene* scene) {
    return dynamic_cast<T*>(gameview::layerOf(scene));
}

} // namespace

void QuickRetry::afterStep() {
    engine::Director& d = engine::Director::getInstance();
    GameManager* gm = GameManager::sharedManager();
    auto* change = dynamic_cast<engine::TransitionScene*>(d.getRunningScene());
    if (!change) {
        if (GameSceneLayer* stage = layerOf<GameSceneLayer>(d.getRunningScene()); stage && stage != stage_) {
            stage_ = stage;
            deathsAtStart_ = gm->deathCount;
        }
        return;
    }
    if (!stage_ || layerOf<GameSceneLayer>(change->getOutScene()) != stage_) return;
    stage_ = nullptr; // decided in the change's first frame
    // A death count that has not risen since the stage was first seen means a retire, which keeps
    // its way to the miss screen.
    if (!layerOf<resultSceneLayer>(change->getInScene()) || gm->deathCount <= deathsAtStart_) return;
    gm->life = kRetryLife;
    gm->saveGameData();
    d.replaceSceneAtOnce(SceneFactory::stage());
}

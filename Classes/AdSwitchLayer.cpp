#include "AdSwitchLayer.h"

#include "NativeUtility.h"

#include "engine/Director.h"
#include "engine/Transition.h"

void AdSwitchLayer::onEnter() {
    Layer::onEnter();
    bannerHidden_ = false;
}

void AdSwitchLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // The same hook comes when a node is detached from a running scene and when the director lets
    // its scene go at shutdown; the banner is hidden only when this layer's scene is the one that a
    // transition takes away.
    engine::Node* scene = this;
    while (scene->getParent())
        scene = scene->getParent();
    const auto* change =
        dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance().getRunningScene());
    if (bannerHidden_ || !change || change->getOutScene() != scene) return;
    bannerHidden_ = true;
    NativeUtility::adInVisible();
}

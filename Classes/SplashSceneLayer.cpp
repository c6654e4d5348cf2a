#include "SplashSceneLayer.h"

#include "SceneFactory.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace {

constexpr float kWideMinWidth = 518;
constexpr float kWideMinHeight = 320;
constexpr const char* kWidePicture = "splash-4.png";
constexpr const char* kNarrowPicture = "splash.png";

} // namespace

engine::Scene* SplashSceneLayer::scene() {
    return engine::Scene::createWithLayer(SplashSceneLayer::create());
}

const char* SplashSceneLayer::pictureFor(const engine::Size& visible) {
    // Both limits must be met: 568 x 320 gets the wide picture, while 480 x 320 is too narrow and
    // 1024 x 300 too low, so both get the narrow one.
    return visible.width >= kWideMinWidth && visible.height >= kWideMinHeight ? kWidePicture : kNarrowPicture;
}

bool SplashSceneLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // A missing picture is a data error: the screen stays black but the game goes on. The picture
    // is the size of the screen: it is decoded when it is first drawn, straight where it is shown.
    if (engine::Sprite* picture = engine::Sprite::createDecodedWhenDrawn(pictureFor(visible))) {
        picture->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(picture);
    }
    return true;
}

void SplashSceneLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce(ENGINE_SCHEDULE(SplashSceneLayer::toTitle), kShowSeconds);
}

void SplashSceneLayer::toTitle(float) {
    engine::Director::getInstance().replaceScene(
        engine::TransitionCrossFade::create(kFadeSeconds, SceneFactory::title()));
}

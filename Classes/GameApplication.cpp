/*
 * Start-up runs in one pass: the director gets its view, graphics settings, frame rate and design
 * area, then the asset directories are set, the atlases and effects loaded, and the splash scene
 * run. After that, only the two background handlers act, stopping and restarting the animation and
 * the music as a pair. No state is kept here; everything lives in the engine's singletons.
 */
#include "GameApplication.h"

#include "SceneFactory.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

#include <string>
#include <vector>

namespace {

// The layout the phones of the first release had; the wider area below replaces it.
constexpr float kClassicDesignWidth = 480;
// A window for a start without a host surface: the design area at the content scale.
constexpr int kDefaultFrameWidth = 1136;
// 320 design points at a content scale of 2 give 640, as 568 give the width of 1136.
constexpr int kDefaultFrameHeight = 640;
constexpr engine::Color4B kClearColor{0, 0, 0, 255};

const std::vector<std::string> kAssetDirectories = {"sound", "resource-iphone-2x", "map-2x", "myinter-2x"};
constexpr const char* kAtlases[] = {"bg0_default.plist", "sprite0_default.plist", "btns_default.plist",
                                    "ex.plist"};
constexpr const char* kEffects[] = {"jump.wav",     "spin.wav",    "miss.wav",      "ston.wav",
                                    "click.wav",    "down.wav",    "item.wav",      "wizbo.mp3",
                                    "startbtn.wav", "gostage.wav", "stageclear.wav"};

} // namespace

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    // A view that already exists is kept with its own size.
    if (!director.getView()) director.createView(kDefaultFrameWidth, kDefaultFrameHeight);
    setGraphicsDefaults();
    director.setAnimationInterval(1.0 / engine::kFramesPerSecond);
    director.setDesignResolutionSize(kClassicDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    director.setContentScaleFactor(kContentScale);
    // Only the width differs from the earlier call, 568 instead of 480; the default window then
    // fits at 2 pixels per point on both axes.
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    // Must precede the loads below, which name their files without a directory.
    engine::FileUtils::getInstance().setSearchResolutionsOrder(kAssetDirectories);

    // A missing atlas or sound is logged by the engine; the game starts all the same.
    for (const char* atlas : kAtlases)
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
    for (const char* effect : kEffects)
        engine::AudioEngine::getInstance().preloadEffect(effect);

    // Comes last, so the first scene starts after the atlas and effect loads have been tried.
    director.runWithScene(SceneFactory::splash());
    return true;
}

void GameApplication::setGraphicsDefaults() {
    engine::Director& director = engine::Director::getInstance();
    director.setDisplayStats(false);
    director.setDepthTest(true);
    director.setProjection2D();
    director.setClearColor(kClearColor);
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

#include "SceneFactory.h"

#include "AreaStartSceneLayer.h"
#include "ClearSceneLayer.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "OutsideStageMap.h"
#include "SplashSceneLayer.h"
#include "SteselSceneLayer.h"
#include "TitleSceneLayer.h"
#include "WarpSceneLayer.h"
#include "resultSceneLayer.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Transition.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kCaptionFont = "score_mini.fnt";
constexpr engine::Color4B kBlack{0, 0, 0, 255};

// Delays and transitions of the flow between the screens, in seconds.
constexpr float kSplashSeconds = 1.0f;
constexpr float kSplashCrossFade = 0.5f;
constexpr float kTitleToStageSelectFade = 2.0f;
constexpr float kTitleToMissFade = 1.5f;
constexpr float kStageSelectToAreaFade = 0.8f;
constexpr float kAreaStartSeconds = 1.5f;
constexpr float kAreaStartFade = 1.0f;
constexpr float kMissTouchAfter = 1.0f;
constexpr float kRetryFade = 1.0f;
constexpr float kWarpSeconds = 1.2f;
constexpr float kWarpWipe = 1.0f;
constexpr float kClearSeconds = 2.2f;
constexpr float kClearFade = 1.0f;
// Passed as a delay to switch that way of moving on off. The checks only look at the sign; 0 is a
// real delay and means at once.
constexpr float kNever = -1;

// Without a next scene the current screen simply stays up.
void fadeTo(float seconds, engine::Scene* next) {
    if (!next) return;
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(seconds, next));
}

} // namespace

namespace {

// One slot for each Screen value, indexed by its number: Splash is 0 and Clear is 7. A new Screen
// value needs a larger array. An empty slot means the real screen.
SceneFactory::Builder testBuilders[8] = {};

SceneFactory::Builder testBuilder(SceneFactory::Screen screen) {
    return testBuilders[static_cast<int>(screen)];
}

} // namespace

// The table lives as long as the program, so a builder stays in force across scene changes until
// it is replaced or set to null.
void SceneFactory::setBuilderForTests(Screen screen, Builder builder) {
    testBuilders[static_cast<int>(screen)] = builder;
}

engine::Scene* SceneFactory::splash() {
    if (Builder b = testBuilder(Screen::Splash)) return b();
    return SplashSceneLayer::scene();
}
engine::Scene* SceneFactory::title() {
    if (Builder b = testBuilder(Screen::Title)) return b();
    return TitleSceneLayer::scene();
}
engine::Scene* SceneFactory::stageSelect() {
    if (Builder b = testBuilder(Screen::StageSelect)) return b();
    return SteselSceneLayer::scene();
}
// Has no slot of its own: it goes through title() and stageSelect(), so their builders apply here
// too.
engine::Scene* SceneFactory::afterStage() { return OutsideStageMap::endsAtTitle() ? title() : stageSelect(); }

engine::Scene* SceneFactory::areaStart() {
    if (Builder b = testBuilder(Screen::AreaStart)) return b();
    return AreaStartSceneLayer::scene();
}
engine::Scene* SceneFactory::stage() {
    if (Builder b = testBuilder(Screen::Stage)) return b();
    return GameSceneLayer::scene();
}
engine::Scene* SceneFactory::miss() {
    if (Builder b = testBuilder(Screen::Miss)) return b();
    return resultSceneLayer::scene();
}
engine::Scene* SceneFactory::warp() {
    if (Builder b = testBuilder(Screen::Warp)) return b();
    return WarpSceneLayer::scene();
}
engine::Scene* SceneFactory::clear() {
    if (Builder b = testBuilder(Screen::Clear)) return b();
    return ClearSceneLayer::scene();
}

// Creates the layers directly and does not look in the builder table, so a builder may itself
// return placeholder(screen) without calling itself again.
engine::Scene* SceneFactory::placeholder(Screen screen) {
    switch (screen) {
    case Screen::Splash:
        return engine::Scene::createWithLayer(SplashPlaceholderLayer::create());
    case Screen::Title:
        return engine::Scene::createWithLayer(TitlePlaceholderLayer::create());
    case Screen::StageSelect:
        return engine::Scene::createWithLayer(StageSelectPlaceholderLayer::create());
    case Screen::AreaStart:
        return engine::Scene::createWithLayer(AreaStartPlaceholderLayer::create());
    case Screen::Stage:
        return GameSceneLayer::scene();
    case Screen::Miss:
        return engine::Scene::createWithLayer(MissPlaceholderLayer::create());
    case Screen::Warp:
        return engine::Scene::createWithLayer(WarpPlaceholderLayer::create());
    case Screen::Clear:
        return engine::Scene::createWithLayer(ClearPlaceholderLayer::create());
    }
    // Reached only with a value outside the enumeration, as each named screen returns above.
    return nullptr;
}

// --- the stand-in screens

bool PlaceholderSceneLayer::initWithCaption(const std::string& caption, float autoSeconds,
                                            float touchAfterSeconds) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    if (!initWithColor(kBlack, win.width, win.height)) return false;
    caption_ = caption;
    autoSeconds_ = autoSeconds;
    touchAfterSeconds_ = touchAfterSeconds;
    // A missing font only leaves the screen blank.
    engine::LabelBMFont* label =
        caption.empty() ? nullptr : engine::LabelBMFont::create(caption, kCaptionFont);
    if (label) {
        label->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(label);
    }
    // Touches are received from the start, but onTouchBegan refuses them until touchArmed_ is set.
    if (touchAfterSeconds >= 0) setTouchEnabled(true);
    return true;
}

// The timers start on entering, not in init. With the delays used below, the splash (1, never)
// only schedules moveOn, the title (never, 0) is armed at once, and the miss screen (never, 1) is
// armed after one second.
void PlaceholderSceneLayer::onEnter() {
    LayerColor::onEnter();
    if (autoSeconds_ >= 0) scheduleOnce(ENGINE_SCHEDULE(PlaceholderSceneLayer::moveOn), autoSeconds_);
    if (touchAfterSeconds_ > 0) {
        scheduleOnce(ENGINE_SCHEDULE(PlaceholderSceneLayer::armTouch), touchAfterSeconds_);
    } else if (touchAfterSeconds_ == 0) {
        touchArmed_ = true;
    }
}

bool PlaceholderSceneLayer::onTouchBegan(engine::Touch*) {
    if (!touchArmed_) return false;
    moveOn(0);
    return true;
}

void PlaceholderSceneLayer::armTouch(float) { touchArmed_ = true; }

// A timer and a touch, or two touches, may both lead here. left_ lets only the first one through,
// so the scene is not replaced a second time while the transition is running.
void PlaceholderSceneLayer::moveOn(float) {
    if (left_) return;
    left_ = true;
    touchArmed_ = false;
    goNext();
}

bool SplashPlaceholderLayer::init() { return initWithCaption("SPLASH", kSplashSeconds, kNever); }
void SplashPlaceholderLayer::goNext() {
    if (engine::Scene* next = SceneFactory::title())
        engine::Director::getInstance().replaceScene(
            engine::TransitionCrossFade::create(kSplashCrossFade, next));
}

bool TitlePlaceholderLayer::init() { return initWithCaption("TITLE - TOUCH TO START", kNever, 0); }
void TitlePlaceholderLayer::goNext() {
    // A stage left unfinished is taken up again at its miss screen.
    if (GameManager::sharedManager()->nowArea->getString() == GameManager::kStageSelectArea) {
        // The stage select writes this name into nowArea, and starting an area overwrites it with
        // one such as "2-1"; that tells the two cases apart.
        fadeTo(kTitleToStageSelectFade, SceneFactory::stageSelect());
    } else {
        fadeTo(kTitleToMissFade, SceneFactory::miss());
    }
}

bool StageSelectPlaceholderLayer::init() {
    return initWithCaption("STAGE SELECT - TOUCH TO PLAY", kNever, 0);
}
void StageSelectPlaceholderLayer::goNext() {
    GameManager* gm = GameManager::sharedManager();
    // Stage 0 is a place on the map without an area, so it is raised to 1: 0 gives "1-1", while 3
    // stays and gives "3-1".
    gm->nowStage = std::max(gm->nowStage, 1);
    gm->nowArea->setString(std::to_string(gm->nowStage) + "-1");
    fadeTo(kStageSelectToAreaFade, SceneFactory::areaStart());
}

bool AreaStartPlaceholderLayer::init() {
    return initWithCaption("STAGE " + std::to_string(GameManager::sharedManager()->nowStage),
                           kAreaStartSeconds, kNever);
}
void AreaStartPlaceholderLayer::goNext() { fadeTo(kAreaStartFade, SceneFactory::stage()); }

bool MissPlaceholderLayer::init() {
    return initWithCaption("MISS - TOUCH TO RETRY", kNever, kMissTouchAfter);
}
// Leaves nowStage and nowArea as they are, so the retry keeps the same stage name.
void MissPlaceholderLayer::goNext() { fadeTo(kRetryFade, SceneFactory::stage()); }

// The empty caption makes no label, so the screen is plain black until the timer ends.
bool WarpPlaceholderLayer::init() {
    // The warp has already changed nowArea to its target: keep it.
    GameManager::sharedManager()->saveGameData();
    return initWithCaption("", kWarpSeconds, kNever);
}
void WarpPlaceholderLayer::goNext() {
    if (engine::Scene* next = SceneFactory::stage())
        engine::Director::getInstance().replaceScene(engine::TransitionRadialCW::create(kWarpWipe, next));
}

// Moves on by the timer alone; a touch does not shorten the wait.
bool ClearPlaceholderLayer::init() { return initWithCaption("", kClearSeconds, kNever); }
void ClearPlaceholderLayer::goNext() { fadeTo(kClearFade, SceneFactory::stageSelect()); }

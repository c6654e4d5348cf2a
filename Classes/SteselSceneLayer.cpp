/*
 * Runs the world map on which the hero walks between numbered areas and enters one. init marks the
 * game as being in the stage select, saves it, builds map, bars, labels, pad, hero and easy
 * switch, and schedules stageloop. That loop then reads the pad's flags each frame, advances a
 * walk, places the camera and starts at most one way out. The current area is GameManager's
 * nowStage, while heroPos holds the hero's place in map points and is turned into screen positions
 * only by placeCamera. Once leaving is set the loop does nothing more, so the walk and the pad are
 * dead during the way out.
 */
#include "SteselSceneLayer.h"

#include "ControlLayer.h"
#include "GameManager.h"
#include "ReviewView.h"
#include "SceneFactory.h"
#include "SpriteBtn.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kWorldMap = "stagesel.tmx";
constexpr const char* kStageFont = "score_mini.fnt";
constexpr const char* kAreaNameFont = "ab60.fnt";
constexpr const char* kHeroPicture = "zd.png";
constexpr const char* kHeroEnteringPicture = "zd_sel.png";
constexpr const char* kEasyCaption = "kantan.png";
constexpr const char* kEasyOff = "easyBtn1.png";
constexpr const char* kEasyOn = "easyBtn4.png";
constexpr const char* kMusic = "stagesel.mp3";
constexpr const char* kEnterSound = "gostage.wav";
constexpr const char* kTitleSound = "click.wav";
constexpr const char* kEasyOnSound = "item.wav";

constexpr engine::Color4B kGround{250, 250, 250, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr float kBarHeight = 60;
// heroPos therefore marks a point at the bottom of the picture, a tenth of its width in from the
// left edge.
constexpr engine::Vec2 kHeroAnchor{0.1f, 0};
constexpr int kPadZ = 50;
constexpr int kRoadCount = 5;
constexpr float kEasyButtonScale = 1.2f;
constexpr float kEasyFrameSeconds = 0.01f;
constexpr int kEnteredLife = 99;

// Indexed by area number. Area 0 is the spot before the first area and has no name.
const char* const kAreaNames[SteselSceneLayer::kLastArea + 1] = {"",        "PLAIN",  "MOUNTAIN", "GRAVEYARD",
                                                                 "PYRAMID", "CASTLE", "???"};

// Walking to an odd area climbs, to an even one descends.
int walkDirFor(int area) { return area % 2 != 0 ? 1 : -1; }

// Each picture shows for kEasyFrameSeconds, so three take about 0.03 s. The callback is last in
// the sequence, so `done` runs only after the final picture is up.
void playEasyFrames(SpriteBtn* button, std::initializer_list<const char*> names, engine::Ref* target,
                    engine::SEL_CallFunc done) {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : names)
        frames.push_back(engine::SpriteFrameCache::getInstance().spriteFrameByName(name));
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kEasyFrameSeconds);
    button->runAction(
        engine::Sequence::create(engine::Animate::create(animation), engine::CallFunc::create(target, done)));
}

} // namespace

engine::Scene* SteselSceneLayer::scene() {
    return engine::Scene::createWithLayer(SteselSceneLayer::create());
}

// Marks lie at equal distances and alternate between two heights. A walk does not use this but
// adds fixed steps, so kWalkFrames times the step sizes has to match the spacing and the height
// difference for the hero to stop on a mark.
engine::Vec2 SteselSceneLayer::areaPosition(int area) {
    return {kAreaSpacing * area + kFirstAreaX, area % 2 != 0 ? kOddAreaY : kEvenAreaY};
}

const char* SteselSceneLayer::areaName(int area) {
    return area >= 0 && area <= kLastArea ? kAreaNames[area] : "";
}

bool SteselSceneLayer::isRoadShown(int road, int progress) {
    // Road n joins area n to n + 1 and opens with progress n; there is no road on to area 6. Any
    // other progress is none that a clear writes: no roads.
    if (progress < 0 || progress > 5) return false;
    // Progress 2 shows roads 0, 1 and 2. Progress 5 shows roads 0 to 4, the same as progress 4.
    const int lastShown = progress == 5 ? 4 : progress;
    return road <= lastShown;
}

bool SteselSceneLayer::isGameComplete(int progress) { return progress == GameManager::kFinalArea; }

bool SteselSceneLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    entering = 0;
    easyLocked = 0;
    GameManager* gm = GameManager::sharedManager();
    // Has to be set before the pad is created below, since the pad chooses the meaning of its S
    // button from this name.
    gm->nowArea->setString(GameManager::kStageSelectArea);
    // A save from a walk past the last mark (progress kept apart by mode could once lead there).
    if (gm->nowStage > kLastArea) gm->nowStage = kLastArea;
    gm->saveGameData();

    buildMap();

    const engine::Size win = engine::Director::getInstance().getWinSize();
    for (float y : {win.height - kBarHeight, 0.0f}) {
        engine::LayerColor* bar = engine::LayerColor::create(kBlack, win.width, kBarHeight);
        bar->setPosition(0, y);
        addChild(bar);
    }

    stageLabel = engine::LabelBMFont::create("", kStageFont);
    if (stageLabel) {
        // Both labels lie on the top bar: in a window 320 points high the bar starts at 260, and
        // the labels are centred at 307.2 and 281.6.
        stageLabel->setPosition(win.width * 0.5f, win.height * 0.96f);
        addChild(stageLabel);
    }
    areaNameLabel = engine::LabelBMFont::create("", kAreaNameFont);
    if (areaNameLabel) {
        areaNameLabel->setPosition(win.width * 0.5f, win.height * 0.88f);
        addChild(areaNameLabel);
    }
    refreshStageName();

    // nowArea is "stageSelect" now, so the pad's S button is the to-title one. Its per-frame step is
    // never run here: only presses and releases move the hero, not a sliding thumb.
    controlLayer = ControlLayer::create();
    if (controlLayer) addChild(controlLayer, kPadZ);

    hero = engine::Sprite::createWithSpriteFrameName(kHeroPicture);
    if (!hero) hero = engine::Sprite::create(); // an empty picture keeps the walk logic intact
    hero->setAnchorPoint(kHeroAnchor);
    addChild(hero);
    // A return to this screen puts the hero straight on the mark of the saved area; only a fresh
    // clear makes it walk on from there.
    heroPos = areaPosition(gm->nowStage);
    walkDir = 1;
    leftWalk = rightWalk = autoWalkDelay = leaving = 0;
    placeCamera();

    engine::AudioEngine::getInstance().playBackgroundMusic(kMusic, true);
    schedule(ENGINE_SCHEDULE(SteselSceneLayer::stageloop));

    // Called once per visit, not per frame, so a review countdown drops by one each time this
    // screen is built.
    if (gm->clearStageEasy >= kReviewFromProgress) ReviewView::showReviewAlert(1);

    buildEasySwitch();
    return true;
}

// Added before the other children, so bars, labels and hero are drawn over it. The map hangs under
// the ground layer, which stays still while placeCamera scrolls the map.
void SteselSceneLayer::buildMap() {
    engine::LayerColor* ground = engine::LayerColor::create(kGround);
    addChild(ground);
    tileMap = engine::TMXTiledMap::create(kWorldMap);
    if (!tileMap) return; // logged by the loader; the hero still walks on the bare ground
    tileMap->setAnchorPoint({0, 0});
    tileMap->setPosition(0, 0);
    ground->addChild(tileMap);
    const int progress = GameManager::sharedManager()->clearStageEasy;
    // The road layers are named "0" to "4" in the map; a name that is not found is skipped.
    for (int road = 0; road < kRoadCount; ++road)
        if (engine::TMXLayer* layer = tileMap->layerNamed(std::to_string(road)))
            layer->setVisible(isRoadShown(road, progress));
    if (engine::TMXLayer* layer = tileMap->layerNamed(kCompleteLayer))
        layer->setVisible(isGameComplete(progress));
}

void SteselSceneLayer::buildEasySwitch() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Sprite* caption = engine::Sprite::createWithSpriteFrameName(kEasyCaption);
    // Without the caption its size counts as zero, and the button is still placed, just under the
    // top bar at the left.
    const engine::Size cs = caption ? caption->getContentSize() : engine::Size();
    const engine::Vec2 captionPos{cs.width * 0.7f, win.height - kBarHeight - cs.height * 1.3f};
    if (caption) {
        caption->setPosition(captionPos);
        addChild(caption);
    }
    const char* picture = GameManager::sharedManager()->isEasymode() ? kEasyOn : kEasyOff;
    // The same picture serves as normal and pressed, so only the switch animation changes what is
    // seen.
    easyButton = SpriteBtn::createWithBtnFiles(picture, picture);
    if (!easyButton) return;
    const engine::Size bs = easyButton->getContentSize();
    // Left edges of caption and button line up.
    easyButton->setPosition(captionPos.x - cs.width * 0.5f + bs.width * 0.5f,
                            captionPos.y - bs.height * 0.9f);
    // The switch animation leaves its last picture on the button.
    easyButton->restoreOnRelease = false;
    easyButton->addListner(this, BTN_HANDLER(SteselSceneLayer::pushEasyBtn));
    easyButton->setScale(kEasyButtonScale);
    addChild(easyButton);
}

// Area 3 gives "STAGE 3" and "GRAVEYARD"; area 0 blanks both labels.
void SteselSceneLayer::refreshStageName() {
    const int area = GameManager::sharedManager()->nowStage;
    const std::string stage = area == 0 ? std::string() : "STAGE " + std::to_string(area);
    const std::string name = area == 0 ? std::string() : areaName(area);
    if (stageLabel) stageLabel->setString(stage);
    if (areaNameLabel) areaNameLabel->setString(name);
}

void SteselSceneLayer::stageloop(float) {
    if (leaving) return;
    GameManager* gm = GameManager::sharedManager();

    if (gm->newlyCleared == 1) {
        // From the last area there is nowhere further to walk: a clear there (6-1 in normal mode
        // after area 5 was cleared in easy mode only) raises the progress and nothing more.
        if (gm->nowStage < kLastArea) autoWalkDelay = kAutoWalkDelayFrames;
        // The flag is used up here, so one clear causes one automatic walk at most.
        gm->newlyCleared = 0;
    }
    // The count already drops in the frame that set it: a delay of 3 starts the walk two frames
    // later. This walk is not held to the limits that a press to the right has to meet.
    if (autoWalkDelay != 0 && --autoWalkDelay == 0) startWalk(+1); // 5 leads to 6

    // Without a pad all four flags are false and the screen still runs.
    const bool left = controlLayer && controlLayer->leftOn;
    const bool right = controlLayer && controlLayer->rightOn;
    const bool jump = controlLayer && controlLayer->jumpOn;
    const bool toTitle = controlLayer && controlLayer->pauseOn;

    // Steps come before the pad's starts, so a walk begun by a press first moves in the next
    // frame, while an automatic one begun above moves in this one.
    if (leftWalk != 0) walkStep(leftWalk, -kWalkStepX);
    if (rightWalk != 0) walkStep(rightWalk, +kWalkStepX);

    if (left && isStill() && gm->nowStage >= 1) startWalk(-1);
    // The hero may go one area beyond the progress: with progress 2 it can leave area 2 for 3, but
    // not 3 for 4.
    if (right && isStill() && gm->nowStage <= kLastAreaWalkableRight && gm->nowStage <= gm->clearStageEasy)
        startWalk(+1);

    // Comes after the steps, so the hero and the map are drawn at this frame's position.
    placeCamera();

    if (jump && isStill() && gm->nowStage != 0) enterArea();
    // Entering wins over a to-title press in the same frame: one way out only.
    if (toTitle && isStill() && !leaving) backToTitle();
}

// nowStage names the destination from the first frame of the walk. The slope depends on that
// destination, not on the direction: from area 2, both 1 and 3 are odd, so both walks climb.
void SteselSceneLayer::startWalk(int direction) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowStage += direction;
    (direction < 0 ? leftWalk : rightWalk) = kWalkFrames;
    walkDir = walkDirFor(gm->nowStage);
    hero->setFlipX(direction < 0);
}

// framesLeft is the caller's leftWalk or rightWalk itself, so counting it down to 0 is what ends
// the walk.
void SteselSceneLayer::walkStep(int& framesLeft, float dx) {
    heroPos += {dx, kWalkStepY * walkDir};
    // The labels name the new area only once the hero is there.
    if (--framesLeft == 0) refreshStageName();
}

// Keeps the hero in mid-screen and scrolls the map, except near the ends, where the map stops and
// the hero moves. With a 480-point window and a 1000-point map, hero x 100 gives map 0 and sprite
// 100, x 500 gives -260 and 240, and x 900 gives -520 and 380. Without a map the width equals the
// window's, so nothing scrolls and the hero walks across the screen.
void SteselSceneLayer::placeCamera() {
    const float w = engine::Director::getInstance().getWinSize().width;
    const float mapWidth = tileMap ? tileMap->getContentSize().width : w;
    engine::Vec2 mapPos{w * 0.5f - heroPos.x, 0};
    engine::Vec2 spritePos{w * 0.5f, heroPos.y};
    if (w * 0.5f > heroPos.x) { // near the left end
        mapPos = {0, 0};
        spritePos = heroPos;
    }
    if (mapPos.x < -(mapWidth - w)) { // near the right end
        mapPos = {-(mapWidth - w), 0};
        spritePos = {heroPos.x - (mapWidth - w), heroPos.y};
    }
    if (tileMap) tileMap->setPosition(mapPos);
    hero->setPosition(spritePos);
}

void SteselSceneLayer::enterArea() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playEffect(kEnterSound);
    audio.stopBackgroundMusic();
    // Stops stageloop at once, while the scene change waits for goArea so that the entering
    // picture can be seen.
    leaving = 1;
    GameManager::sharedManager()->life = kEnteredLife;
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().spriteFrameByName(kHeroEnteringPicture))
        hero->setDisplayFrame(frame);
    scheduleOnce(ENGINE_SCHEDULE(SteselSceneLayer::goArea), kEnterDelaySeconds);
}

void SteselSceneLayer::backToTitle() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.playEffect(kTitleSound);
    // Keeps a held button from replacing the scene again in the next frame.
    leaving = 1;
    setKeypadEnabled(false);
    GameManager::sharedManager()->saveGameData();
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kToTitleFadeSeconds, SceneFactory::title()));
}

void SteselSceneLayer::goArea(float) {
    // Lets the scene change happen only once, even if this is called again.
    if (entering) return;
    entering = 1;
    setKeypadEnabled(false);
    GameManager* gm = GameManager::sharedManager();
    // An area begins with its first stage: area 3 gives "3-1". The name is set before the save, so
    // the stored game already names the stage about to start.
    gm->nowArea->setString(std::to_string(gm->nowStage) + "-1");
    gm->saveGameData();
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kToAreaStartFadeSeconds, SceneFactory::areaStart()));
}

// Presses are ignored from the first one until easyAnimationDone runs, so two switch animations
// cannot overlap and the last picture matches the mode.
void SteselSceneLayer::pushEasyBtn(SpriteBtn* button) {
    if (easyLocked) return;
    easyLocked = 1;
    GameManager* gm = GameManager::sharedManager();
    // Saved with the next saveGameData (entering an area or going back to the title).
    if (gm->isEasymode()) {
        gm->easyMode = 0;
        // The pictures run in the opposite order to switching on and end with the one for the new
        // mode, which stays because restoreOnRelease is false.
        playEasyFrames(button, {"easyBtn3.png", "easyBtn2.png", kEasyOff}, this,
                       ENGINE_CALLFUNC(SteselSceneLayer::easyAnimationDone));
    } else {
        gm->easyMode = 1;
        engine::AudioEngine::getInstance().playEffect(kEasyOnSound);
        playEasyFrames(button, {"easyBtn2.png", "easyBtn3.png", kEasyOn}, this,
                       ENGINE_CALLFUNC(SteselSceneLayer::easyAnimationDone));
    }
}

void SteselSceneLayer::easyAnimationDone() { easyLocked = 0; }

// goArea and backToTitle turn the keypad off before their transitions, so the back key ends the
// game only until then.
void SteselSceneLayer::keyBackClicked() { GameManager::sharedManager()->exitGame(); }

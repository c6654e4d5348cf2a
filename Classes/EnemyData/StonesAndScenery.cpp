#include "EnemyData/StonesAndScenery.h"

#include "EnemyData/EnemyCatalogue.h"
#include "EnemyData/SpecialCharacters.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MapCell.h"
#include "Zandel.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <string>

namespace {

constexpr float kCell = mapcell::kSize;
constexpr float kFullTurn = 360; // degrees, clockwise

// --- stones: speed (points per frame) and seconds per turn by size; smaller ones are quicker
struct StoneSize {
    float speed;
    float turnTime;
};
constexpr StoneSize kStoneSizes[] = {{3.0f, 1.25f}, {2.5f, 1.5f}, {2.0f, 1.75f}, {1.5f, 2.0f}};
constexpr int kZStone = -1; // behind the other objects

// The size's tuning; any size outside 1 to 4 stands still and does not spin.
StoneSize stoneSize(int size) {
    if (size < 1 || size > 4) return {0, 0};
    return kStoneSizes[size - 1];
}
std::string stonePicture(int size) { return "stone" + std::to_string(size) + ".png"; }

// --- the boulder
constexpr const char* kBigStonePicture = "stone4.png";
constexpr float kBigStoneSpeed = 3.0f;
constexpr float kBigStoneTurnTime = 1.25f;
constexpr float kBigStoneWakeX = 525; // it sets off once the hero is past this x
constexpr int kZBigStone = 1;         // in front of the other objects

// --- the sinking ceiling
constexpr int kDownWallScreens = 3;             // as wide as three windows
constexpr float kDownWallTopMargin = 100;       // starts, and stops rising, this far above the window
constexpr float kDownWallStartSpeed = 0.43f;    // sinking before the first sample
constexpr float kDownWallSinkSpeed = 0.48f;     // sinking while the phone is held level
constexpr float kDownWallRiseSpeed = 1.0f;      // rising while it is tilted back
constexpr double kDownWallTiltY = 0.3;          // a sample's y above this tilts it back
constexpr double kDownWallSampleInterval = 1.0; // seconds
constexpr int kZDownWall = -200;
constexpr engine::Color4B kDownWallColor{120, 85, 0, 255};
constexpr engine::Vec2 kDownWallBodyOffset{25, 25};
constexpr float kSpikeSpacing = 25;
constexpr float kSpikeY = -12.5f; // below the body's bottom edge
constexpr const char* kSpikePicture = "phari.png";

// --- the tree
constexpr float kTreeNear = 480;       // awake only while the hero is this close
constexpr float kTreeWakeInside = 360; // but it does not wake with the hero already this close
constexpr float kTreeReachLeft = 25;   // the hero sets it off from this far left of its trunk
constexpr float kTreeFallSeconds = 0.7f;
constexpr float kTreeDeadlyAfter = 0.6f;  // seconds after it started to fall
constexpr float kTreeDeadlyFor = 0.1f;    // seconds
constexpr double kTreeTrunkHeight = 0.15; // of the picture's height: the fallen trunk
constexpr engine::Color3B kTreeFallenTint{100, 100, 100};

// --- scenery that vanishes
constexpr int kZHekiga = -201;          // behind the map, in front of the backgrounds
constexpr unsigned kZdrockMostLeft = 2; // objects left in the stage, the rock included
constexpr float kZdrockFadeSeconds = 1.0f;
constexpr float kZdrockRemoveSeconds = 1.2f;

// --- the dark band
constexpr int kShadowScreens = 2; // as wide as two windows
constexpr float kShadowY = 75;    // the map's bottom edge on the screen
constexpr int kZShadow = 1;
constexpr float kShadowEasySlow = 1.0f; // easy mode, for the usual speed of 1.5
constexpr float kShadowUsualSpeed = 1.5f;
constexpr float kShadowEasyOther = 1.3f; // easy mode, for any other speed

// --- sphinxes
constexpr const char* kSphinxPicture = "sfin.png";
constexpr engine::Vec2 kSfin1Spot{787.5f, 362.5f};
constexpr engine::Vec2 kSfin2Spot{962.5f, 312.5f};
constexpr engine::Vec2 kSfin2HeroSpot{1337.5f, 312.5f};
constexpr float kSfinFadeSeconds = 1.0f;
constexpr float kSfin5FadeSeconds = 2.0f;
constexpr int kSfin3Charge = 6; // once the hero is level with it
// Sfin5's blocks, from its centre; the colours they must show, 0 white, 1 red.
constexpr float kSfin5BlockX[3] = {-287.5f, -212.5f, -137.5f};
constexpr float kSfin5BlockY = 62.5f;
constexpr int kSfin5Opens[3] = {0, 1, 1};

// --- the darkness: seconds from each step to the next
constexpr float kFlashFirstDelay = 1.0f;
constexpr float kFlashLength = 0.1f;
constexpr float kFlashDarkShort = 2.0f;
constexpr float kFlashDarkLong = 3.0f;
constexpr int kZDarkLayer = -2; // in front of the map, behind the objects and the hero
constexpr engine::Color4B kBlack{0, 0, 0, 255};

GameSceneLayer* stage() { return GameManager::sharedManager()->gameScene; }

void playSound(const char* name) { engine::AudioEngine::getInstance().playEffect(name); }

engine::Action* spinForever(float seconds, float degrees) {
    return engine::RepeatForever::create(engine::RotateBy::create(seconds, degrees));
}

// Stones are round: they touch the hero when the centres are closer than the two half widths.
bool touchesRound(const Enemy& stone, const Zandel& hero) {
    const float dx = stone.mapPos.x - hero.mapPos.x;
    const float dy = stone.mapPos.y - hero.mapPos.y;
    const float reach = stone.getContentSize().width / 2 + hero.getContentSize().width / 2;
    return std::sqrt(dx * dx + dy * dy) < reach;
}

// The watched object of a sphinx, or null when there is none or it has left the stage.
const Enemy* present(const engine::RefPtr<Enemy>& watched) {
    return watched && watched->state != Enemy::kGone ? watched.get() : nullptr;
}

// The last entry of the stage's list (the sphinx itself is not in it yet), or null.
Enemy* lastObject() {
    GameSceneLayer* scene = stage();
    return scene ? scene->lastListedObject() : nullptr;
}

// Fades the sphinx out over `seconds` and takes it off the stage when the fade ends.
void openSphinx(Enemy& sphinx, int& done, float seconds) {
    done = 1;
    sphinx.runAction(engine::FadeOut::create(seconds));
    sphinx.scheduleOnce(ENGINE_SCHEDULE(Enemy::enemyRemove), seconds);
    playSound("item.wav");
}

void setUpShadow(Enemy* enemy, const engine::Vec2& point, float param) {
    static_cast<Shadow*>(enemy)->initWithMapPointAndParamF(point, param);
}

} // namespace

std::span<const EnemyClass> stoneAndSceneryClasses() {
    static const EnemyClass classes[] = {
        {"stone", &createEnemy<Stone>},         {"bigstone", &createEnemy<BigStone>},
        {"fallstone", &createEnemy<FallStone>}, {"downwall", &createEnemy<DownWall>},
        {"tree", &createEnemy<Tree>},           {"hekiga", &createEnemy<Hekiga>},
        {"zdrock", &createEnemy<Zdrock>},       {"shadow", &createEnemy<Shadow>, &setUpShadow},
        {"sfin1", &createEnemy<Sfin1>},         {"sfin2", &createEnemy<Sfin2>},
        {"sfin3", &createEnemy<Sfin3>},         {"sfin5", &createEnemy<Sfin5>},
        {"flashgen", &createEnemy<FlashGen>},
    };
    return classes;
}

// --- Stone

void Stone::initWithMapPointAndParam1(const engine::Vec2& point, int size) {
    setPicture(stonePicture(size));
    const StoneSize s = stoneSize(size);
    speed = s.speed;
    turnTime = s.turnTime;
    rollLeft = spinForever(turnTime, -kFullTurn);
    rollRight = spinForever(turnTime, kFullTurn);
    setZOrder(kZStone);
    mapPos = startPos = point;
    startActive();
}

void Stone::startRolling() {
    engine::Action* roll = dir == -1 ? rollLeft.get() : rollRight.get();
    if (roll) runAction(roll->clone());
}

void Stone::active() {
    Enemy::active(); // faces the hero
    startRolling();
}

void Stone::move() { mapPos.x += speed * dir; }

void Stone::x_collision() {
    const int before = dir;
    Enemy::x_collision();
    if (dir == before) return;
    stopAllActions();
    startRolling();
}

bool Stone::checkContact() { return touchesRound(*this, *hero); }

// Deadly from every side.
void Stone::stamp() { contact(); }

void Stone::changeFlip() {}

void Stone::onExit() {
    Enemy::onExit();
    rollRight = nullptr;
    rollLeft = nullptr;
}

// --- BigStone

void BigStone::initWithMapPoint(const engine::Vec2& point) {
    setPicture(kBigStonePicture);
    speed = kBigStoneSpeed;
    activeAction = spinForever(kBigStoneTurnTime, kFullTurn);
    setZOrder(kZBigStone);
    mapPos = startPos = point;
    inActive();
}

// However far away the hero is; once it has set off it never sleeps.
void BigStone::checkAndSwitchActive() {
    if (!isActive && hero->mapPos.x > kBigStoneWakeX) active();
}

void BigStone::move() { mapPos.x += speed * dir; }

// Only a wall ahead on the right stops it; it stays there, still deadly.
void BigStone::x_collision() {
    const engine::Vec2 dr = getMapCellDR();
    if (!isSolidCell(getMapCellUR()) && !isSolidCell(dr)) return;
    mapPos.x = dr.x * kCell - getContentSize().width / 2;
    stopAllActions();
    playSound("down.wav");
    speed = 0;
}

bool BigStone::checkContact() { return touchesRound(*this, *hero); }

void BigStone::stamp() { contact(); }

void BigStone::changeFlip() {}

// --- FallStone

void FallStone::initWithMapPointAndParam1(const engine::Vec2& point, int size) {
    setPicture(stonePicture(size));
    const StoneSize s = stoneSize(size);
    speed = s.speed;
    turnTime = s.turnTime;
    activeAction = spinForever(turnTime, -kFullTurn);
    setZOrder(kZStone);
    mapPos = point;
    // Its column starts again from here, half a stone higher.
    startPos = {point.x, point.y + getContentSize().height / 2};
    startActive();
}

// Through every tile at a constant speed; once out of the bottom of the map it starts again.
void FallStone::action() {
    mapPos.y -= speed;
    if (mapPos.y + getContentSize().height / 2 < 0) mapPos.y = startPos.y;
}

bool FallStone::checkContact() { return touchesRound(*this, *hero); }

void FallStone::stamp() { contact(); }

// --- DownWall

bool DownWall::init() {
    if (!Enemy::init()) return false;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float width = kDownWallScreens * win.width;
    setAnchorPoint({0, 0}); // mapPos is its lower-left corner
    setContentSize({width, win.height});
    mapPos = {0, win.height + kDownWallTopMargin};
    isActive = 1;
    state = kAlive;
    dir = -1;
    speed = kDownWallStartSpeed;
    setZOrder(kZDownWall);

    engine::LayerColor* body = engine::LayerColor::create(kDownWallColor, width, win.height);
    body->setPosition(kDownWallBodyOffset);
    addChild(body);
    engine::SpriteFrame* spike = engine::SpriteFrameCache::getInstance().spriteFrameByName(kSpikePicture);
    if (!spike) {
        engine::log("%s: the picture \"%s\" is missing", describe().c_str(), kSpikePicture);
        pictureMissing = true;
        return true; // the factory leaves it out
    }
    for (int k = 0; k < width / kSpikeSpacing; ++k) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(spike);
        s->setPosition(kSpikeSpacing * k, kSpikeY);
        body->addChild(s);
    }
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    accelerometer.setDelegate(this);
    accelerometer.setInterval(kDownWallSampleInterval);
    return true;
}

void DownWall::loop() {
    if (state == kGone) return;
    const float top = engine::Director::getInstance().getWinSize().height + kDownWallTopMargin;
    mapPos.y += speed * dir;
    if (mapPos.y > top) mapPos.y = top;
    if (checkContact()) hero->dead(Zandel::kDeathContact);
}

bool DownWall::checkContact() {
    const engine::Rect wall(mapPos.x, mapPos.y, getContentSize().width, getContentSize().height);
    return wall.intersectsRect(hero->box());
}

void DownWall::didAccelerate(const engine::Acceleration& sample) {
    if (sample.y > kDownWallTiltY) {
        dir = 1;
        speed = kDownWallRiseSpeed;
    } else {
        dir = -1;
        speed = kDownWallSinkSpeed;
    }
}

// Only its own registration: the next stage may already have set up its receiver.
void DownWall::stopListening() {
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    if (accelerometer.getDelegate() == this) accelerometer.setDelegate(nullptr);
}

void DownWall::onExitTransitionDidStart() {
    Enemy::onExitTransitionDidStart();
    stopListening();
}

void DownWall::onExit() {
    Enemy::onExit();
    stopListening();
}

// --- Tree

void Tree::initWithMapPoint(const engine::Vec2& point) {
    setPicture("tree.png");
    fallPhase = kStanding;
    setAnchorPoint({0.5f, 0}); // mapPos is the foot of the trunk
    mapPos = startPos = point;
    startActive();
}

void Tree::loop() {
    if (state == kGone) return;
    if (GameSceneLayer* scene = stage()) hero = scene->hero;
    const float x = mapPos.x;
    const float heroX = hero->mapPos.x;
    const bool near = x - kTreeNear < heroX && heroX < x + kTreeNear;
    if (isActive && !near) {
        inActive();
        return;
    }
    if (!isActive) {
        // It wakes at the edge of the view, and not while the view is pinned at a map end.
        const bool inside = x - kTreeWakeInside < heroX && heroX < x + kTreeWakeInside;
        const float mapX = tileMap->getPositionX();
        const float winW = engine::Director::getInstance().getWinSize().width;
        const bool pinned =
            mapX == -GameSceneLayer::kMapMargin || mapX == winW - mapWidth() + GameSceneLayer::kMapMargin;
        if (!near || inside || pinned) return;
        active();
    }
    const float w = getContentSize().width;
    if (fallPhase == kStanding && x - w / 2 - kTreeReachLeft <= heroX && heroX <= x + w / 2) {
        fallPhase = kFalling;
        // Tips over towards the viewer, darkening.
        runAction(engine::OrbitCamera::create(kTreeFallSeconds, 1, 0, 0, 90, 90, 0));
        runAction(engine::TintTo::create(kTreeFallSeconds, kTreeFallenTint));
        scheduleOnce(ENGINE_SCHEDULE(Tree::fallmodechange), kTreeDeadlyAfter);
    }
    if (checkContact() && fallPhase == kDeadly) hero->dead(Zandel::kDeathContact);
    if (fallPhase == kDown) {
        playSound("down.wav");
        enemyRemove();
    }
}

void Tree::fallmodechange(float) {
    fallPhase = kDeadly;
    scheduleOnce(ENGINE_SCHEDULE(Tree::fallmodechange2), kTreeDeadlyFor);
}

void Tree::fallmodechange2(float) { fallPhase = kDown; }

// The fallen trunk, lying at ground level.
bool Tree::checkContact() {
    const engine::Size s = getContentSize();
    const engine::Rect trunk(mapPos.x - s.width / 2, mapPos.y, s.width,
                             static_cast<float>(s.height * kTreeTrunkHeight));
    return trunk.intersectsRect(hero->box());
}

// --- Hekiga

void Hekiga::initWithMapPoint(const engine::Vec2& point) {
    setPicture("hekiga.png");
    mapPos = startPos = point;
    setZOrder(kZHekiga);
    startActive();
}

// Shown while awake; it never acts or touches the hero.
void Hekiga::loop() {
    if (state == kGone) return;
    checkAndSwitchActive();
}

// --- Zdrock

void Zdrock::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zdrock.png");
    mapPos = startPos = point;
    active();
    fading = 0;
}

void Zdrock::loop() {
    if (state == kGone || fading) return;
    GameSceneLayer* scene = stage();
    if (!scene || !scene->objects || scene->objects->count() > kZdrockMostLeft) return;
    playSound("item.wav");
    fading = 1;
    runAction(engine::FadeOut::create(kZdrockFadeSeconds));
    scheduleOnce(ENGINE_SCHEDULE(Enemy::enemyRemove), kZdrockRemoveSeconds);
}

// --- Shadow

void Shadow::initWithMapPointAndParamF(const engine::Vec2&, float param) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    addChild(engine::LayerColor::create(kBlack, kShadowScreens * win.width, win.height));
    // Its right edge starts on the map's left edge.
    mapPos = startPos = {-kShadowScreens * win.width, kShadowY};
    setZOrder(kZShadow);
    active();
    hero->shadow = this;
    speed = param;
    if (GameManager::sharedManager()->isEasymode())
        speed = param == kShadowUsualSpeed ? kShadowEasySlow : kShadowEasyOther;
}

void Shadow::loop() {
    if (state == kGone) return;
    mapPos.x += speed;
}

// --- Sfin1, Sfin2

void Sfin1::initWithMapPoint(const engine::Vec2& point) {
    setPicture(kSphinxPicture);
    mapPos = startPos = point;
    done = 0;
    watched = lastObject();
    active();
}

void Sfin1::loop() {
    if (state == kGone || done) return;
    const Enemy* w = present(watched);
    if (w && w->mapPos == kSfin1Spot) openSphinx(*this, done, kSfinFadeSeconds);
}

void Sfin1::onExit() {
    Enemy::onExit();
    watched = nullptr;
}

void Sfin2::initWithMapPoint(const engine::Vec2& point) {
    setPicture(kSphinxPicture);
    mapPos = startPos = point;
    done = 0;
    watched = lastObject();
    active();
}

void Sfin2::loop() {
    if (state == kGone || done) return;
    const Enemy* w = present(watched);
    if (w && w->mapPos == kSfin2Spot && hero->mapPos == kSfin2HeroSpot)
        openSphinx(*this, done, kSfinFadeSeconds);
}

void Sfin2::onExit() {
    Enemy::onExit();
    watched = nullptr;
}

// --- Sfin3

void Sfin3::initWithMapPoint(const engine::Vec2& point) {
    setPicture(kSphinxPicture);
    mapPos = startPos = point;
    startActive();
    speed = 0;
}

void Sfin3::action() {
    const float heroY = hero->mapPos.y;
    const float halfHeight = hero->getContentSize().height / 2;
    if (heroY - halfHeight < mapPos.y && mapPos.y < heroY + halfHeight) speed = kSfin3Charge;
    Enemy::action();
    // At the end of its ledge it turns back: resting on the ground with one foot over a gap.
    if (!checkSetLand()) return;
    const engine::Vec2 dl = getMapCellDL();
    const engine::Vec2 dr = getMapCellDR();
    const bool leftSolid = isSolidCell({dl.x, dl.y + 1});
    const bool rightSolid = isSolidCell({dr.x, dr.y + 1});
    if (!leftSolid && rightSolid) dir = 1;
    if (leftSolid && !rightSolid) dir = -1;
}

void Sfin3::move() { mapPos.x += speed * dir; }

// --- Sfin5

void Sfin5::initWithMapPoint(const engine::Vec2& point) {
    // Without its picture the factory leaves the sphinx out: it must not leave its blocks behind.
    if (!setPicture(kSphinxPicture)) return;
    mapPos = startPos = point;
    done = 0;
    // The blocks join the stage as the factory's objects do, solid for the hero.
    if (GameSceneLayer* scene = stage()) {
        for (int i = 0; i < 3; ++i) {
            Kouhaku* block = Kouhaku::create();
            if (!block) continue;
            block->initWithMapPoint({point.x + kSfin5BlockX[i], point.y + kSfin5BlockY});
            if (block->pictureMissing) {
                block->discard();
                continue;
            }
            block->setTag(kBlockTags[i]);
            blocks_[i] = block;
            scene->objects->addObject(block);
            scene->addChild(block);
            scene->hero->solidObjects->addObject(block);
        }
    }
    active();
}

void Sfin5::loop() {
    if (state == kGone || done) return;
    GameSceneLayer* scene = stage();
    if (!scene) return;
    for (int i = 0; i < 3; ++i) {
        // A block that has left the stage reads as nothing: the sphinx stays.
        const Kouhaku* block = blocks_[i].get();
        if (!block || block->getParent() != scene || block->state == kGone || block->colour != kSfin5Opens[i])
            return;
    }
    openSphinx(*this, done, kSfin5FadeSeconds);
}

void Sfin5::onExit() {
    for (auto& block : blocks_)
        block = nullptr;
    Enemy::onExit();
}

// --- FlashGen

void FlashGen::initWithMapPoint(const engine::Vec2& point) {
    darkLayer = engine::LayerColor::create(kBlack);
    if (GameSceneLayer* scene = stage()) scene->addChild(darkLayer, kZDarkLayer);
    mapPos = startPos = point;
    active();
}

void FlashGen::active() {
    Enemy::active();
    setVisible(false);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash1), kFlashFirstDelay);
}

void FlashGen::flash1(float) {
    darkLayer->setVisible(false);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash2), kFlashLength);
}

void FlashGen::flash2(float) {
    darkLayer->setVisible(true);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash3), kFlashDarkShort);
}

void FlashGen::flash3(float) {
    darkLayer->setVisible(false);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash4), kFlashLength);
}

void FlashGen::flash4(float) {
    darkLayer->setVisible(true);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash5), kFlashLength);
}

void FlashGen::flash5(float) {
    darkLayer->setVisible(false);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash6), kFlashLength);
}

void FlashGen::flash6(float) {
    darkLayer->setVisible(true);
    scheduleOnce(ENGINE_SCHEDULE(FlashGen::flash1), kFlashDarkLong);
}

// It never sleeps, moves or touches the hero.
void FlashGen::action() {}
void FlashGen::contact() {}
void FlashGen::stamp() {}
void FlashGen::inActive() {}
void FlashGen::changeFlip() {}

void FlashGen::onExit() {
    Enemy::onExit();
    darkLayer = nullptr; // it stays with the stage scene as it was
}

#include "EnemyData/ItemsAndGoals.h"

#include "EnemyData/EnemyCatalogue.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace {

constexpr const char* kItemSound = "item.wav";
constexpr const char* kClearSound = "stageclear.wav";

// --- power-ups: the hero's abilities they give
constexpr int kAbilityJet = 1;
constexpr int kAbilityDoubleJump = 2;
constexpr int kAbilityPropeller = 4;

// --- the mushroom: the big hero's pictures, the last one stays
constexpr const char* kBigPicture = "toBig0.png";
constexpr float kGrowSecondsPerFrame = 0.1f;

// --- the shaken item: a shake harder than this (in g) pushes it half a cell to the right once
constexpr double kShakeG = 1.4;
constexpr float kShakePush = 12.5f;
constexpr double kShakeSampleSeconds = 0.5;

// --- the goals: a coin-like turn once a second
constexpr float kGoalTurnSeconds = 1;
// The goal: the hero cheers at kCheerFrame, stands again at kStandFrame and walks out to the right
// from kWalkOutFrame on, kWalkOutSpeed a frame.
constexpr int kCheerFrame = 100;
constexpr int kStandFrame = 150;
constexpr int kWalkOutFrame = 181;
constexpr float kWalkOutSpeed = 2.5f;
constexpr const char* kCheerPicture = "zd_sel.png";
constexpr const char* kStandPicture = "zd.png";
// The false goal: after this many silent frames the double appears kZanOffset to its right.
constexpr int kFalseGoalSilentFrames = 480;
constexpr float kZanOffset = 75;
// The double: the hero stands frozen on it this many frames, then walks out.
constexpr int kZanStandFrames = 60;
constexpr float kZanGrowSecondsPerFrame = 0.1f;

// --- the "?" block: its spike sits one step behind the map, shoots down kSpikeSpeed a frame and
// stops with kSpikeHold points of it still inside the block
constexpr int kZBehindMap = GameSceneLayer::kZMap - 1;
constexpr float kSpikeSpeed = 10;
constexpr float kSpikeHold = 2;

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

GameSceneLayer* stage() { return GameManager::sharedManager()->gameScene; }

void clearInputs() {
    if (GameSceneLayer* scene = stage())
        scene->jumpInput = scene->leftInput = scene->rightInput = scene->retireInput = 0;
}

// Shows `name` on the hero; a missing picture leaves the one it has.
void showOnHero(Zandel* hero, const char* name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(name)) {
        hero->setDisplayFrame(frame);
    } else {
        engine::log("the hero's picture \"%s\" is missing", name);
    }
}

// Plays the pictures `names` once on the hero, the last one staying; missing ones are left out.
void animateHeroOnce(Zandel* hero, std::initializer_list<const char*> names, float secondsPerFrame) {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
        if (frame) {
            frames.push_back(frame);
        } else {
            engine::log("the hero's picture \"%s\" is missing", name);
        }
    }
    if (frames.empty()) return;
    hero->runAction(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, secondsPerFrame)));
}

// What both goals do when the hero reaches them: the clear jingle instead of the music, the hero
// frozen, and every object that does not stay for the clear gone.
void startClear(Zandel* hero) {
    audio().playEffect(kItemSound);
    audio().stopBackgroundMusic();
    audio().playEffect(kClearSound);
    hero->state = Zandel::kInputFrozen;
    if (GameSceneLayer* scene = stage(); scene && scene->objects) {
        // Over a copy: an object's clear may change the list.
        std::vector<engine::RefPtr<Enemy>> all;
        for (engine::Ref* entry : *scene->objects)
            all.emplace_back(dynamic_cast<Enemy*>(entry));
        for (Enemy* object : all)
            if (object) object->enemyClearStop();
    }
    clearInputs();
}

void walkHeroOut(Zandel* hero) {
    hero->setFlipX(false);
    hero->mapPos.x += kWalkOutSpeed;
}

engine::Action* goalTurn() {
    return engine::RepeatForever::create(engine::OrbitCamera::create(kGoalTurnSeconds, 1, 0, 0, 360, 0, 0));
}

// The usual set-up: picture, start point, awake on the first screen.
void placeAt(Enemy* object, const char* picture, const engine::Vec2& point) {
    object->setPicture(picture);
    object->mapPos = object->startPos = point;
    object->startActive();
}

// The set-up the goal and the false goal share (they are no kin in the class tree).
template <class Goal>
void setUpGoal(Goal& goal, const engine::Vec2& point) {
    goal.setPicture("zangoal.png");
    goal.activeAction = goalTurn();
    goal.mapPos = goal.startPos = point;
    goal.startActive();
    goal.reached = 0;
    goal.frameCount = 0;
}

} // namespace

std::span<const EnemyClass> itemAndGoalClasses() {
    static const std::array classes = {
        EnemyClass{"item_jet", &createEnemy<ItemJet>},
        EnemyClass{"item_double", &createEnemy<ItemDouble>},
        EnemyClass{"item_double2", &createEnemy<ItemDouble2>},
        EnemyClass{"kinoko", &createEnemy<ItemKinoko>},
        EnemyClass{"item_propera", &createEnemy<ItemPropera>},
        EnemyClass{"zangoal", &createEnemy<Zangoal>},
        EnemyClass{"zangoal2", &createEnemy<Zangoal2>},
        EnemyClass{"hatena", &createEnemy<Hatena>},
    };
    return classes;
}

// --- Item

void Item::action() {}

void Item::contact() {
    audio().playEffect(kItemSound);
    enemyRemove();
}

void Item::stamp() { contact(); }

// --- the power-ups

void ItemJet::initWithMapPoint(const engine::Vec2& point) { placeAt(this, "item_jet.png", point); }

void ItemJet::contact() {
    hero->ability = kAbilityJet;
    Item::contact();
}

void ItemDouble::initWithMapPoint(const engine::Vec2& point) { placeAt(this, "item_double.png", point); }

void ItemDouble::contact() {
    hero->ability = kAbilityDoubleJump;
    Item::contact();
}

void ItemPropera::initWithMapPoint(const engine::Vec2& point) { placeAt(this, "item_propera.png", point); }

void ItemPropera::contact() {
    hero->ability = kAbilityPropeller;
    hero->airActionUsed = 0;
    Item::contact();
}

void ItemKinoko::initWithMapPoint(const engine::Vec2& point) { placeAt(this, "kinoko.png", point); }

void ItemKinoko::contact() {
    // The big pictures are taller by the mushroom's height: raised by half of it, the hero's feet
    // stay on the same ground.
    hero->mapPos.y += getContentSize().height / 2;
    showOnHero(hero, kBigPicture);
    animateHeroOnce(hero, {"toBig1.png", "toBig2.png", "toBig3.png"}, kGrowSecondsPerFrame);
    Item::contact();
}

// --- ItemDouble2

void ItemDouble2::initWithMapPoint(const engine::Vec2& point) {
    ItemDouble::initWithMapPoint(point);
    shaken = 0;
    // The engine has one receiver of samples: the last item set up takes them.
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    accelerometer.setDelegate(this);
    accelerometer.setInterval(kShakeSampleSeconds);
}

void ItemDouble2::action() {
    fall();
    y_collision();
    if (checkSetLand()) speedY = 0;
}

void ItemDouble2::didAccelerate(const engine::Acceleration& sample) {
    if (shaken) return;
    if (sample.x > kShakeG || sample.y > kShakeG || sample.z < -kShakeG) {
        shaken = 1;
        mapPos.x += kShakePush;
    }
}

void ItemDouble2::onExitTransitionDidStart() {
    ItemDouble::onExitTransitionDidStart();
    // Only our own registration: another receiver set up after this item keeps its samples.
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    if (accelerometer.getDelegate() == this) accelerometer.setDelegate(nullptr);
}

// --- Zangoal

void Zangoal::initWithMapPointAndParam1(const engine::Vec2& point, int) { setUpGoal(*this, point); }

void Zangoal::contact() {
    if (reached) return;
    reached = 1;
    setVisible(false);
    startClear(hero);
}

void Zangoal::stamp() {}
void Zangoal::enemyClearStop() {}

void Zangoal::action() {
    if (!reached) return;
    ++frameCount;
    if (frameCount == kCheerFrame) showOnHero(hero, kCheerPicture);
    if (frameCount == kStandFrame) showOnHero(hero, kStandPicture);
    if (frameCount >= kWalkOutFrame) walkHeroOut(hero);
}

// --- Zangoal2

void Zangoal2::initWithMapPoint(const engine::Vec2& point) { setUpGoal(*this, point); }

void Zangoal2::contact() {
    if (reached) return;
    // Silence: the next stage starts its own music.
    GameManager::sharedManager()->bgmStarted = 0;
    reached = 1;
    setVisible(false);
    startClear(hero);
}

void Zangoal2::stamp() {}
void Zangoal2::enemyClearStop() {}

void Zangoal2::action() {
    if (!reached) return;
    if (frameCount++ < kFalseGoalSilentFrames) return;
    audio().playEffect(kItemSound);
    // Registered as the factory registers objects; the stage loop runs it from the next frame.
    GameSceneLayer* scene = stage();
    Zan* zan = scene ? Zan::create() : nullptr;
    if (zan) zan->initWithMapPoint({mapPos.x + kZanOffset, mapPos.y});
    if (zan && zan->pictureMissing) {
        engine::log("Zangoal2: the double has no picture; it is left out");
        zan->discard();
        zan = nullptr;
    }
    if (zan) {
        scene->addChild(zan, 0);
        scene->objects->addObject(zan);
    }
    hero->state = Zandel::kPlaying;
    enemyRemove();
}

// --- Zan

void Zan::initWithMapPoint(const engine::Vec2& point) {
    setPicture("item_zandel1.png");
    mapPos = startPos = point;
    // Awake wherever it is: it appears next to the hero, whose view may be pinned at the map's end.
    active();
    reached = 0;
    frameCount = 0;
}

void Zan::action() {
    if (!reached) {
        fall();
        y_collision();
        return;
    }
    if (frameCount++ >= kZanStandFrames) walkHeroOut(hero);
}

void Zan::contact() {}
void Zan::inActive() {}

void Zan::stamp() {
    if (hero->speedY < 0) return; // still rising through it
    hero->mapPos.y = mapPos.y + getContentSize().height / 2;
    animateHeroOnce(hero, {"item_zandel2.png", "zandel.png"}, kZanGrowSecondsPerFrame);
    reached = 1;
    setVisible(false);
    clearInputs();
    hero->state = Zandel::kInputFrozen;
}

// --- Hatena

void Hatena::initWithMapPoint(const engine::Vec2& point) {
    phase = kHidden;
    // Behind the block tile it sits in.
    setZOrder(kZBehindMap);
    placeAt(this, "hari.png", point);
}

void Hatena::action() {
    const engine::Size s = getContentSize();
    if (phase == kHidden) {
        // The cell right below the block.
        const engine::Rect below(mapPos.x - s.width / 2, mapPos.y - 1.5f * s.height, s.width, s.height);
        if (!below.intersectsRect(hero->box()) || hero->speedY >= 0) return;
        phase = kShooting;
    }
    if (phase == kShooting) {
        const float lowest = startPos.y - s.height + kSpikeHold;
        if (mapPos.y <= lowest) {
            phase = kOut;
        } else {
            mapPos.y -= kSpikeSpeed;
            if (mapPos.y < lowest) mapPos.y = lowest;
        }
    }
}

void Hatena::stamp() {}

void Hatena::inActive() {
    // A spike that came out stays out, even after sleeping.
    isActive = 0;
    setVisible(false);
}

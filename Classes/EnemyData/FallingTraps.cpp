#include "EnemyData/FallingTraps.h"

#include "EnemyData/EnemyCatalogue.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cmath>

namespace {

// --- falling, map points per frame
constexpr double kAppleGravity = 2;   // the apple and most traps
constexpr double kSlowGravity = 1;    // Tyupa and Mirror
constexpr double kFloorGravity = 0.6; // Yuka, like an ordinary object
constexpr float kFallCap = 10;

// --- triggers, as fractions of the hero's width
// The apple's reach to the right (easy mode reaches twice as far) and to the left.
constexpr double kAppleReachRight = 0.4;
constexpr double kAppleReachRightEasy = 0.8;
constexpr double kAppleReachLeft = 0.4;
// The doll reaches this far on both sides, against its own full width.
constexpr double kDollReach = 0.9;
// The mirror reaches only to the right, and only for a hero at most kMirrorBelow under it.
constexpr double kMirrorReach = 0.2;
constexpr double kMirrorReachEasy = 0.7;
constexpr float kMirrorBelow = 100;

// Harimove trembles this far to either side of its start, this much a frame.
constexpr float kShakeStep = 2;
constexpr float kShakeRange = 2;

constexpr float kAppleFrameSeconds = 0.25f;

// --- drawing orders
constexpr int kZHari = -50;   // behind the other objects
constexpr int kZKokesi = -3;  // behind the other objects, in front of the spikes
constexpr int kZTyupa = -101; // behind the map's tiles
constexpr int kZMirror = 101; // in front of everything in the stage

constexpr const char* kFallSound = "fall.mp3";
constexpr const char* kCrackedBanner = "bannerC.png";

bool easyMode() { return GameManager::sharedManager()->isEasymode(); }

} // namespace

// --- FallEnemy

void FallEnemy::initWithMapPoint(const engine::Vec2& point) {
    setPicture("ringo0.png");
    activeAction = loopedAnimation({"ringo0.png", "ringo1.png"}, kAppleFrameSeconds);
    mapPos = startPos = point;
    startActive();
}

void FallEnemy::setUpAt(const engine::Vec2& point, const char* picture) {
    setPicture(picture);
    mapPos = startPos = point;
    startActive();
}

void FallEnemy::active() {
    Enemy::active();
    // A trap that went to sleep hangs armed again.
    isFalling = 0;
}

void FallEnemy::action() {
    if (isFalling == 1) {
        dropAndLeave();
        return;
    }
    if (heroUnderneath()) trigger();
}

bool FallEnemy::heroUnderneath() const {
    const double hx = hero->mapPos.x;
    const double hw = hero->getContentSize().width;
    const double x = mapPos.x;
    const double halfW = getContentSize().width / 2;
    const double reachRight = easyMode() ? kAppleReachRightEasy : kAppleReachRight;
    return hx + reachRight * hw >= x - halfW && hx - kAppleReachLeft * hw <= x + halfW;
}

void FallEnemy::trigger() {
    stopAllActions();
    isFalling = 1;
    engine::AudioEngine::getInstance().playEffect(kFallSound);
}

void FallEnemy::dropAndLeave() {
    fall();
    if (mapPos.y < 0) enemyRemove();
}

void FallEnemy::fall() { fallBy(kAppleGravity); }

void FallEnemy::fallBy(double gravity) {
    speedY = static_cast<float>(speedY + gravity);
    if (speedY > kFallCap) speedY = kFallCap;
    mapPos.y -= speedY;
}

void FallEnemy::stamp() {}

bool FallEnemy::roundContact() const {
    const double dx = mapPos.x - hero->mapPos.x;
    const double dy = mapPos.y - hero->mapPos.y;
    const double reach = getContentSize().width / 2 + hero->getContentSize().width / 2;
    return std::sqrt(dx * dx + dy * dy) < reach;
}

// --- the one-picture traps

void Hari::initWithMapPoint(const engine::Vec2& point) {
    setUpAt(point, "hari.png");
    setZOrder(kZHari);
}

void MiraKokesi::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "miira_kokesi.png"); }
void Cloud::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "cloud.png"); }
void Tyuui::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "tyuui.png"); }
void BlackFall::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "blackfall.png"); }
void FallPira::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "fall_pira.png"); }

void Tyupa::initWithMapPoint(const engine::Vec2& point) {
    setUpAt(point, "tyupa.png");
    setZOrder(kZTyupa);
}

void Tyupa::fall() { fallBy(kSlowGravity); }

void FallStone2::initWithMapPoint(const engine::Vec2& point) { setUpAt(point, "stone3.png"); }

bool FallStone2::checkContact() { return roundContact(); }

// --- Harimove

void Harimove::action() {
    if (isFalling == 1) {
        mapPos.x += dir * kShakeStep;
        const float x0 = startPos.x;
        if (mapPos.x >= x0 + kShakeRange || mapPos.x <= x0 - kShakeRange) dir = -dir;
        return;
    }
    const float hx = hero->mapPos.x;
    const float halfW = getContentSize().width / 2;
    if (mapPos.x - halfW <= hx && hx <= mapPos.x + halfW) {
        stopAllActions();
        isFalling = 1;
    }
}

// --- Kokesi

void Kokesi::initWithMapPoint(const engine::Vec2& point) {
    setUpAt(point, "kokesi.png");
    setZOrder(kZKokesi);
}

void Kokesi::action() {
    if (isFalling == 1) {
        dropAndLeave();
        return;
    }
    const double hx = hero->mapPos.x;
    const double hw = hero->getContentSize().width;
    const double x = mapPos.x;
    const double w = getContentSize().width;
    if (hx + kDollReach * hw >= x - w && hx - kDollReach * hw <= x + w) trigger();
}

// --- Ringo

void Ringo::action() {}
void Ringo::contact() {}

// --- Yuka

void Yuka::initWithMapPointAndParam1(const engine::Vec2& point, int param) {
    if (param == 3) {
        setPicture("yuka3.png");
    } else if (param == 1) {
        setPicture("yuka1.png");
    } else {
        // Without a picture the piece has no size: it is not seen and cannot be touched.
        engine::log("Yuka at (%g, %g): no picture for param1 %d; the piece is not shown", point.x, point.y,
                    param);
    }
    mapPos = startPos = point;
    startActive();
}

void Yuka::action() {
    if (checkContact() && isFalling == 0) {
        // The hero's fall stops on the piece, which gives way from the next frame on.
        hero->speedY = 0;
        isFalling = 1;
        return;
    }
    if (isFalling == 1) {
        fall();
        if (mapPos.y + getContentSize().height / 2 < 0) enemyRemove();
    }
}

void Yuka::fall() { fallBy(kFloorGravity); }
void Yuka::stamp() {}
void Yuka::contact() {}
// The floor stays, and keeps falling, after the stage is cleared.
void Yuka::enemyClearStop() {}

// --- Mirror

void Mirror::initWithMapPoint(const engine::Vec2& point) {
    setUpAt(point, "mirror.png");
    setZOrder(kZMirror);
}

void Mirror::active() {
    // Unlike the other traps, a mirror once set off stays set off.
    Enemy::active();
    setVisible(false);
}

void Mirror::action() {
    if (isFalling == 1) {
        dropAndLeave();
        return;
    }
    const double hx = hero->mapPos.x;
    const double hw = hero->getContentSize().width;
    const double reach = (easyMode() ? kMirrorReachEasy : kMirrorReach) * hw;
    const double left = mapPos.x - getContentSize().width / 2;
    if (hx + reach >= left && hero->mapPos.y >= mapPos.y - kMirrorBelow) {
        stopAllActions();
        crackBanner();
        setVisible(true);
        isFalling = 1;
        engine::AudioEngine::getInstance().playEffect(kFallSound);
    }
}

void Mirror::crackBanner() {
    GameSceneLayer* scene = GameManager::sharedManager()->gameScene;
    engine::Layer* banner = scene ? scene->bannerLayer.get() : nullptr;
    engine::Sprite* picture = nullptr;
    if (banner) {
        for (const auto& child : banner->getChildren()) {
            picture = dynamic_cast<engine::Sprite*>(child.get());
            if (picture) break;
        }
    }
    // On a stage without a banner the mirror drops like any other trap.
    if (!picture) {
        engine::log("Mirror at (%g, %g): the stage has no banner to crack", startPos.x, startPos.y);
        return;
    }
    engine::SpriteFrame* cracked = engine::SpriteFrameCache::getInstance().spriteFrameByName(kCrackedBanner);
    if (!cracked) {
        engine::log("Mirror: the picture \"%s\" is missing; the banner stays as it is", kCrackedBanner);
        return;
    }
    picture->setDisplayFrame(cracked);
}

void Mirror::fall() { fallBy(kSlowGravity); }

bool Mirror::checkContact() { return roundContact(); }

// --- the catalogue

std::span<const EnemyClass> fallingTrapClasses() {
    static const EnemyClass classes[] = {
        {"fallringo", &createEnemy<FallEnemy>},
        {"hari", &createEnemy<Hari>},
        {"harimove", &createEnemy<Harimove>},
        {"kokesi", &createEnemy<Kokesi>},
        {"miira_kokesi", &createEnemy<MiraKokesi>},
        {"ringo", &createEnemy<Ringo>},
        {"yuka", &createEnemy<Yuka>},
        {"cloud", &createEnemy<Cloud>},
        {"mirror", &createEnemy<Mirror>},
        {"tyuui", &createEnemy<Tyuui>},
        {"tyupa", &createEnemy<Tyupa>},
        {"blackfall", &createEnemy<BlackFall>},
        {"fall_pira", &createEnemy<FallPira>},
        {"fallstone2", &createEnemy<FallStone2>},
    };
    return classes;
}

#include "EnemyData/Lifts.h"

#include "EnemyData/EnemyCatalogue.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/Actions.h"
#include "engine/Director.h"

#include <array>

std::span<const EnemyClass> liftClasses() {
    static constexpr std::array kClasses = {
        EnemyClass{"liftx", &createEnemy<LiftX>},
        EnemyClass{"liftx2", &createEnemy<LiftX2>},
        EnemyClass{"easylift", &createEnemy<EasyLift>},
        EnemyClass{"tliftcon", &createEnemy<TLiftCon>},
    };
    return kClasses;
}

// --- LiftX

void LiftX::initWithMapPointAndParam1(const engine::Vec2& point, int param) {
    setPicture(picture_);
    dir = -1;
    range = param;
    setZOrder(kZOrder);
    mapPos = startPos = point;
    startActive();
    pauseFrames = 0;
    stepX = 0;
}

void LiftX::action() {
    if (pauseFrames > 0) {
        stepX = 0;
        if (--pauseFrames == 0) dir = -dir; // the stop is over: back the other way
        return;
    }
    const float before = mapPos.x;
    stepX = kSpeed * static_cast<float>(dir);
    mapPos.x += stepX;
    // The last step of a run ends exactly on the end of the track, so stepX may be shorter.
    const float left = startPos.x - static_cast<float>(range) * kRangeCell;
    if (mapPos.x <= left) {
        stepX = left - before;
        mapPos.x = left;
        pauseFrames = kPauseFrames;
    }
    if (mapPos.x >= startPos.x) {
        mapPos.x = startPos.x;
        stepX = startPos.x - before;
        pauseFrames = kPauseFrames;
    }
}

void LiftX::contact() {
    // The lift never kills: it shoves the hero out of its way, to the side it is heading.
    const float halves = getContentSize().width / 2 + hero->getContentSize().width / 2;
    hero->mapPos.x = dir == -1 ? mapPos.x - halves : mapPos.x + halves;
}

void LiftX::afterContact() {
    if (!zandelRideCheck()) return;
    hero->mapPos.x += stepX;
    // The ride counts as the hero's own movement, so objects ahead wake and behind fall asleep.
    hero->moveX += stepX;
}

// Landing on the lift is the hero's own solid-object business.
void LiftX::stamp() {}

bool LiftX::zandelRideCheck() const {
    // Lowered a little, the box of a hero standing exactly on the top edge overlaps the lift.
    engine::Rect lowered = hero->box();
    lowered.origin.y = static_cast<float>(lowered.origin.y - kRideProbe);
    return box().intersectsRect(lowered);
}

void LiftX::checkAndSwitchActive() {
    if (isActive) {
        Enemy::checkAndSwitchActive();
        return;
    }
    const float x = mapPos.x;
    const float heroX = hero->mapPos.x;
    const bool near =
        (x - kWakeFar < heroX && heroX < x - kWakeNear) || (x + kWakeNear < heroX && heroX < x + kWakeFar);
    if (near && !checkWindowSide()) active();
}

void LiftX::active() {
    Enemy::active();
    pauseFrames = 0;
    stepX = 0;
}

// --- EasyLift

void EasyLift::action() {}

// --- TLift

void TLift::initWithMapPointAndParam1(const engine::Vec2& point, int which) {
    setPicture(which == 1 ? "tlift0.png" : "tlift1.png");
    mapPos = startPos = point;
    active();
    setZOrder(kZOrder);
}

void TLift::action() {}
void TLift::contact() {}
void TLift::stamp() {}
void TLift::inActive() {}
void TLift::changeFlip() {}

// --- TLiftCon

void TLiftCon::initWithMapPoint(const engine::Vec2& point) {
    // Without the mark the factory leaves the controller out: it must not leave blocks behind.
    if (!setPicture("tpoint.png")) return;
    engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, false);
    markAction =
        engine::Sequence::create(engine::ScaleTo::create(0, kMarkStartScale),
                                 engine::Spawn::create(engine::FadeOut::create(kMarkSeconds),
                                                       engine::ScaleTo::create(kMarkSeconds, kMarkEndScale)));
    mapPos = startPos = point;
    active();
    nextLift = 0;
    cooldown = 0;
    liftA = addLift(point, 0);
    liftB = addLift(point, 1);
}

TLift* TLiftCon::addLift(const engine::Vec2& point, int which) {
    GameSceneLayer* scene = GameManager::sharedManager()->gameScene;
    if (!scene || !scene->objects || !scene->hero || !scene->hero->solidObjects) return nullptr;
    TLift* lift = TLift::create();
    if (!lift) return nullptr;
    lift->initWithMapPointAndParam1(point, which);
    if (lift->pictureMissing) {
        lift->discard();
        return nullptr;
    }
    // Registered as the factory's objects are, as a solid one.
    scene->addChild(lift);
    scene->objects->addObject(lift);
    scene->hero->solidObjects->addObject(lift);
    return lift;
}

void TLiftCon::loop() {
    Enemy::loop();
    if (cooldown > 0) --cooldown;
}

void TLiftCon::action() {}
void TLiftCon::contact() {}
void TLiftCon::stamp() {}
void TLiftCon::inActive() {}
void TLiftCon::changeFlip() {}

bool TLiftCon::onTouchBegan(engine::Touch* touch) {
    // Every touch is claimed but none swallowed: the pad and its buttons still get them all.
    if (cooldown != 0) return true;
    const engine::Vec2 p = touch->getLocation();
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    if (p.y < kPadBandTop && (p.x < kPadLeftRight || p.x > winWidth - kPadRightWidth)) return true;

    // The map point under the finger: the drawing rule undone.
    const float mapX = tileMap ? tileMap->getPositionX() : 0;
    const engine::Vec2 target{p.x - mapX, p.y - GameSceneLayer::kMapY};
    TLift* lift = nextLift == 1 ? liftB.get() : liftA.get();
    if (lift && lift->state != kGone) lift->mapPos = target;
    mapPos = target;
    if (markAction) runAction(markAction->clone());
    nextLift = 1 - nextLift;
    cooldown = kCooldownFrames;
    return true;
}

void TLiftCon::stopTouches() { engine::Director::getInstance().getTouchDispatcher().removeDelegate(this); }

void TLiftCon::onExitTransitionDidStart() {
    Enemy::onExitTransitionDidStart();
    stopTouches();
    markAction = nullptr;
}

void TLiftCon::onExit() {
    stopTouches(); // already done when the exit was announced; harmless twice
    markAction = nullptr;
    liftA = nullptr;
    liftB = nullptr;
    Enemy::onExit();
}

#include "EnemyData/ShootersAndSpawners.h"

#include "EnemyData/EnemyCatalogue.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Random.h"
#include "Zandel.h"

#include <cstdint>

namespace {

// --- tuning; speeds in map points per frame, periods in frames

// Objects a spawner makes wait here, off the screen, until the stage first places them.
constexpr engine::Vec2 kParkedPosition{0, -100};

// Hinotama: thrown upwards, drifting sideways, pulled down by a light gravity.
constexpr float kFireballSideSpeed = 2.25f;
constexpr float kFireballThrowSpeed = -8;
constexpr double kFireballGravity = 0.3;
constexpr float kFireballMaxFallSpeed = 10;
constexpr float kFireballSecondsPerFrame = 0.3f;
// Its hit box: the middle 80 % of its width, the lower 70 % of its height.
constexpr float kFireballBoxLeft = 0.4f;
constexpr float kFireballBoxWidth = 0.8f;
constexpr float kFireballBoxHeight = 0.7f;

// Tyoutin: floats along and tries a throw when shotCount reaches this (every 61st frame).
constexpr float kLanternSpeed = 2;
constexpr int kLanternShotPeriod = 60;
constexpr float kLanternSecondsPerFrame = 0.3f;
// One throw in this many throws nothing.
constexpr int kLanternThrowDraw = 3;

// Raigumo: follows the hero and tries a bolt every 31st frame.
constexpr float kCloudSpeed = 2;
constexpr int kCloudShotPeriod = 30;
constexpr float kCloudSecondsPerFrame = 0.3f;

// Kaminari: falls straight down, drawn behind the other stage objects.
constexpr float kBoltFallSpeed = 4;
constexpr int kBoltZOrder = -1;

// PenginGen: a penguin every 61st frame, every 81st in easy mode.
constexpr int kPenguinPeriod = 60;
constexpr int kPenguinPeriodEasy = 80;

// Tobipen: leaps from the map's bottom edge beside the hero, towards it.
constexpr float kPenguinRunSpeeds[] = {2, 3, 4};
constexpr float kPenguinLeapSpeeds[] = {-10.5f, -11, -12};
constexpr float kPenguinOffsetFar = 240;
constexpr float kPenguinOffsetNear = 192;
constexpr double kPenguinGravity = 0.2;
constexpr float kPenguinMaxFallSpeed = 10;
// The hopper's box: 80 % of the width, leaving out the fifth on the side it faces.
constexpr float kPenguinBoxWidth = 0.8f;
constexpr float kPenguinBoxLeftFacingLeft = 0.3f;
constexpr float kPenguinBoxLeftFacingRight = 0.5f;

// UtyuGen: an alien every 61st frame, every 101st in easy mode.
constexpr int kAlienPeriod = 60;
constexpr int kAlienPeriodEasy = 100;

// Utyuujin: walks like any walker; its tint is three draws of this many values.
constexpr int kAlienTintDraw = 255;
constexpr float kAlienSecondsPerFrame = 0.2f;

// The hero's two contact strips of every stage object, against a box of the object's own.
bool touchesHero(const Zandel* hero, const engine::Rect& box) {
    const engine::Size hs = hero->getContentSize();
    const engine::Vec2 hp = hero->mapPos;
    const engine::Rect feet(hp.x - hs.width / 2, hp.y - hs.height / 2, hs.width, Enemy::kFeetHeight);
    const engine::Rect spine(hp.x - Enemy::kSpineWidth / 2, hp.y - hs.height / 2, Enemy::kSpineWidth,
                             hs.height);
    return box.intersectsRect(feet) || box.intersectsRect(spine);
}

// Puts an object made while the stage runs where the stage puts the map's own: a child of the
// stage layer and, at the end of the object list, first run in the next frame. One that could not
// be made whole (no stage, a missing picture) is left out, as the factory leaves such objects out.
void addToStage(Enemy* made, bool parked) {
    if (!made) return;
    GameSceneLayer* scene = GameManager::sharedManager()->gameScene;
    if (made->pictureMissing || !scene || !scene->objects) {
        made->discard();
        return;
    }
    if (parked) made->setPosition(kParkedPosition);
    scene->addChild(made);
    scene->objects->addObject(made);
}

} // namespace

std::span<const EnemyClass> shooterAndSpawnerClasses() {
    static const EnemyClass classes[] = {
        {"tyoutin", &createEnemy<Tyoutin>}, {"miira_tyoutin", &createEnemy<MiraTyoutin>},
        {"raigumo", &createEnemy<Raigumo>}, {"pengingen", &createEnemy<PenginGen>},
        {"mpengen", &createEnemy<MPengen>}, {"utyugen", &createEnemy<UtyuGen>},
    };
    return classes;
}

// --- EnemyShot

void EnemyShot::loop() {
    if (state == kGone) return;
    if (state == kDying) {
        enemyDying();
        return;
    }
    action();
    checkInActive();
    // A projectile that has left the hero's surroundings does not wait there to wake again.
    if (!isActive) {
        enemyRemove();
        return;
    }
    if (checkContact()) {
        // As every stage object decides: the hero's bottom edge and this centre as last drawn.
        const float heroBottom = hero->getPositionY() - hero->getContentSize().height / 2;
        if (heroBottom > getPositionY()) {
            stamp();
        } else {
            contact();
        }
    }
}

void EnemyShot::action() {}

void EnemyShot::checkInActive() {
    // A projectile is awake from its set-up on, so the window's awake half is all that applies.
    if (isActive) Enemy::checkAndSwitchActive();
}

// --- Hinotama

void Hinotama::initWithMapPointAndParam1(const engine::Vec2& point, int direction) {
    setPicture("hinotama0.png");
    activeAction = loopedAnimation({"hinotama0.png", "hinotama1.png"}, kFireballSecondsPerFrame);
    mapPos = startPos = point;
    active();
    dir = direction;
    speedY = kFireballThrowSpeed;
    setFlipX(direction != -1);
}

void Hinotama::action() {
    mapPos.x += dir * kFireballSideSpeed;
    fall();
}

void Hinotama::fall() {
    // No tile collisions: a fireball flies through walls and floors.
    if (!checkSetLand()) {
        speedY = speedY + kFireballGravity;
        if (speedY > kFireballMaxFallSpeed) speedY = kFireballMaxFallSpeed;
    }
    mapPos.y -= speedY;
}

bool Hinotama::checkContact() {
    const engine::Size s = getContentSize();
    return touchesHero(hero, engine::Rect(mapPos.x - kFireballBoxLeft * s.width, mapPos.y - s.height / 2,
                                          kFireballBoxWidth * s.width, kFireballBoxHeight * s.height));
}

void Hinotama::stamp() { contact(); }

// --- Kaminari

void Kaminari::initWithMapPoint(const engine::Vec2& point) {
    setPicture("kaminari.png");
    setZOrder(kBoltZOrder);
    mapPos = startPos = point;
    active();
}

void Kaminari::action() { mapPos.y -= kBoltFallSpeed; }

bool Kaminari::checkContact() { return box().containsPoint(hero->mapPos); }

void Kaminari::stamp() { contact(); }

// --- Tobipen, MTobipen

void Tobipen::initWithMapPoint(const engine::Vec2&) { leapAtHero("pengin0.png"); }

void MTobipen::initWithMapPoint(const engine::Vec2&) { leapAtHero("miira_pengin1.png"); }

void Tobipen::leapAtHero(const char* picture) {
    setPicture(picture);
    runSpeed = kPenguinRunSpeeds[Random::getRand(3)];
    const int side = Random::getRand(2);
    const int dist = Random::getRand(2);
    const float offset = dist == 0 ? kPenguinOffsetFar : kPenguinOffsetNear;
    const float heroX = hero->mapPos.x;
    // y 0 is the map's bottom edge, below the part the camera shows.
    mapPos = {side == 0 ? heroX + offset : heroX - offset, 0};
    startPos = mapPos;
    active();
    speedY = kPenguinLeapSpeeds[Random::getRand(3)];
    changeFlip();
}

void Tobipen::action() {
    mapPos.x += runSpeed * dir;
    fall();
}

void Tobipen::fall() {
    // No tile collisions: it leaps up through the floor and falls back through it.
    if (!checkSetLand()) {
        speedY = speedY + kPenguinGravity;
        if (speedY > kPenguinMaxFallSpeed) speedY = kPenguinMaxFallSpeed;
    }
    mapPos.y -= speedY;
}

bool Tobipen::checkContact() {
    const engine::Size s = getContentSize();
    const float left = dir == -1 ? kPenguinBoxLeftFacingLeft : kPenguinBoxLeftFacingRight;
    return touchesHero(hero, engine::Rect(mapPos.x - left * s.width, mapPos.y - s.height / 2,
                                          kPenguinBoxWidth * s.width, s.height));
}

// --- Utyuujin

void Utyuujin::initWithMapPoint(const engine::Vec2& point) {
    setPicture("utyu0.png");
    // Red, green and blue in this order: the draws are part of the stage's replay.
    const int red = Random::getRand(kAlienTintDraw);
    const int green = Random::getRand(kAlienTintDraw);
    const int blue = Random::getRand(kAlienTintDraw);
    setColor({static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
    activeAction = loopedAnimation({"utyu0.png", "utyu1.png"}, kAlienSecondsPerFrame);
    mapPos = startPos = point;
    active();
    isAirborne = 0;
}

void Utyuujin::action() {
    // The walker's step, wall bounce, gravity and floor.
    Enemy::action();
    const bool landed = checkSetLand();
    if (isAirborne == 1 && landed) {
        // Only here is the sprite turned: the projectile loop never calls changeFlip().
        if (Random::getRand(2) != 0) {
            dir = -1;
            setFlipX(false);
        } else {
            dir = 1;
            setFlipX(true);
        }
        isAirborne = 0;
    } else if (isAirborne == 0 && !landed) {
        isAirborne = 1;
    }
}

void Utyuujin::stamp() { contact(); }

// --- Tyoutin, MiraTyoutin

void Tyoutin::initWithMapPoint(const engine::Vec2& point) {
    setPicture("tyoutin0.png");
    activeAction = loopedAnimation({"tyoutin0.png", "tyoutin1.png"}, kLanternSecondsPerFrame);
    placeAt(point);
}

void MiraTyoutin::initWithMapPoint(const engine::Vec2& point) {
    setPicture("miira_tyoutin.png");
    placeAt(point);
}

void Tyoutin::placeAt(const engine::Vec2& point) {
    mapPos = startPos = point;
    startActive();
    shotCount = 0;
}

void Tyoutin::active() {
    Enemy::active();
    shotCount = 0;
}

void Tyoutin::action() {
    // It floats: no gravity, no tile collisions.
    mapPos.x += dir * kLanternSpeed;
    if (shotCount == kLanternShotPeriod) {
        fire();
        shotCount = 0;
    } else {
        shotCount += 1;
    }
}

void Tyoutin::fire() {
    if (Random::getRand(kLanternThrowDraw) == 0) return;
    for (int direction : {1, -1}) {
        Hinotama* fireball = Hinotama::create();
        if (fireball) fireball->initWithMapPointAndParam1(mapPos, direction);
        addToStage(fireball, false);
    }
}

// --- Raigumo

void Raigumo::initWithMapPoint(const engine::Vec2& point) {
    setPicture("raigumo0.png");
    activeAction = loopedAnimation({"raigumo0.png", "raigumo1.png"}, kCloudSecondsPerFrame);
    mapPos = startPos = point;
    shotCount = 0;
    startActive();
}

void Raigumo::active() {
    Enemy::active();
    shotCount = 0;
}

void Raigumo::action() {
    // No gravity, no tile collisions. From the left it never passes the hero; from the right it
    // may, by less than one step, and then stays.
    const float heroX = hero->mapPos.x;
    if (mapPos.x < heroX) {
        if (!(mapPos.x + kCloudSpeed > heroX)) mapPos.x += kCloudSpeed;
    } else if (mapPos.x > heroX) {
        mapPos.x -= kCloudSpeed;
    }
    if (shotCount == kCloudShotPeriod) {
        lightningAtack();
        shotCount = 0;
    } else {
        shotCount += 1;
    }
}

void Raigumo::lightningAtack() {
    const float heroX = hero->mapPos.x;
    const float half = getContentSize().width / 2;
    // The draw is made only while the hero is under the cloud.
    if (!(mapPos.x - half < heroX && heroX < mapPos.x + half)) return;
    if (Random::getRand(2) == 0) return;
    Kaminari* bolt = Kaminari::create();
    if (bolt) bolt->initWithMapPoint(mapPos);
    addToStage(bolt, true);
}

void Raigumo::changeFlip() {}

void Raigumo::stamp() { contact(); }

// --- PenginGen, MPengen

void PenginGen::initWithMapPoint(const engine::Vec2& point) {
    setPicture("U.png");
    setVisible(false);
    mapPos = startPos = point;
    shotCount = 0;
    startActive();
}

void PenginGen::active() {
    Enemy::active();
    setVisible(false);
    shotCount = 0;
}

void PenginGen::action() {
    const int period = GameManager::sharedManager()->isEasymode() ? kPenguinPeriodEasy : kPenguinPeriod;
    if (shotCount == period) {
        penginCreate();
        shotCount = 0;
    } else {
        shotCount += 1;
    }
}

void PenginGen::penginCreate() {
    Tobipen* penguin = Tobipen::create();
    if (penguin) penguin->initWithMapPoint(mapPos);
    addToStage(penguin, true);
}

void MPengen::penginCreate() {
    MTobipen* penguin = MTobipen::create();
    if (penguin) penguin->initWithMapPoint(mapPos);
    addToStage(penguin, true);
}

// The generator is never touched, never mirrored and, once awake, never sleeps.
void PenginGen::stamp() {}
void PenginGen::contact() {}
void PenginGen::changeFlip() {}
void PenginGen::inActive() {}

// --- UtyuGen

void UtyuGen::initWithMapPoint(const engine::Vec2& point) {
    setPicture("utyu0.png");
    setVisible(false);
    mapPos = startPos = point;
    startActive();
    shotCount = 0;
}

void UtyuGen::active() {
    Enemy::active();
    setVisible(false);
    shotCount = 0;
}

void UtyuGen::action() {
    const int period = GameManager::sharedManager()->isEasymode() ? kAlienPeriodEasy : kAlienPeriod;
    if (shotCount != period) {
        shotCount += 1;
        return;
    }
    Utyuujin* alien = Utyuujin::create();
    if (alien) alien->initWithMapPoint(mapPos);
    addToStage(alien, true);
    shotCount = 0;
}

// The generator is never touched and never mirrored.
void UtyuGen::stamp() {}
void UtyuGen::contact() {}
void UtyuGen::changeFlip() {}

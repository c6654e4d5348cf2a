#include "EnemyData/WalkersAndJumpers.h"

#include "EnemyData/EnemyCatalogue.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MapCell.h"
#include "Random.h"
#include "Zandel.h"

#include "engine/Actions.h"

#include <algorithm>
#include <array>

namespace {

// --- tuning: speeds in map points per frame, delays in seconds

// Walkers.
constexpr float kInoSpeed = 2.5f;
// Kuri2 dashes while the hero is less than this far ahead of it.
constexpr float kDashRange = 125;
constexpr int kDashFactor = 4;
constexpr int kWalkFactor = 1;
// A squashed Kuri lies on the ground this long before it goes.
constexpr float kSquashedSeconds = 1.0f;
// A squashed Kuri3 gets up after this many frames, then rushes.
constexpr int kReviveFrames = 60;
constexpr float kRushSpeed = 10;
// Harisura at the hero's height, and otherwise.
constexpr float kHarisuraFastSpeed = 4;
constexpr float kHarisuraFastSpeedEasy = 3.5f;
constexpr float kHarisuraSlowSpeed = 1.5f;

// Tints of the walker picture; Kuri2 draws each channel below kRandomTintRange.
constexpr engine::Color3B kKuriTint{230, 120, 0};
constexpr engine::Color3B kKuri3Tint{64, 14, 121};
constexpr int kRandomTintRange = 255;

// Fliers.
constexpr float kSuzumeSpeed = 1.5f;
constexpr float kHitodamaSpeed = 1.5f;
constexpr float kHatiSpeed = 2;
constexpr float kPenkiHatiSpeed = 4;
constexpr float kWaveFlightSpeed = 1.5f;
// The wave flight swings its vertical speed by this much a frame, up to the limit.
constexpr double kWaveAcceleration = 0.2;
constexpr double kBirdWaveLimit = 3.5;
constexpr double kBeeWaveLimit = 4.5;
// The bird's hit box: the middle 80 %, a little nearer its feet than its head.
constexpr double kBirdBoxLeft = 0.4;
constexpr double kBirdBoxBottom = 0.3;
constexpr double kBirdBoxScale = 0.8;

// Hoppers.
constexpr float kHopperWalkSpeed = 1.5f;
constexpr float kHopSpeed = -7;
constexpr double kHopGravity = 0.3;
constexpr float kHopMaxFallSpeed = 7;
// The hopper's hit box leaves out the fifth of its width on the side it faces.
constexpr double kHopperBoxWidth = 0.8;
constexpr double kHopperBoxLeftFacingLeft = 0.3;
constexpr double kHopperBoxLeftFacingRight = 0.5;

// Leapers from below: they wait in the bottom row, hidden by the floor, and leap at
// (map y / kLeapPointsPerStep + kLeapBase) + kLeapExtra.
constexpr float kBelowFloorY = 12.5f;
constexpr double kLeapPointsPerStep = 25;
constexpr double kLeapBase = 2;
constexpr double kLeapExtra = 4.5;
// Kuroneko leaps when the hero is within these many of its widths.
constexpr double kCatReachBehind = 1.5;
constexpr double kCatReachBehindEasy = 1.6;
constexpr double kCatReachAhead = 1.5;
constexpr int kBabbleWaitFrames = 60;
constexpr double kBabbleGravity = 0.4;
constexpr float kBabbleMaxFallSpeed = 10;

// The shy ghost.
constexpr float kGhostSpeed = 1.5f;
constexpr float kGhostDrift = 1;
constexpr float kGhostFadeInSeconds = 1.0f;
constexpr float kGhostFadeOutSeconds = 0.3f;

// Drawing orders: the grass in front of the map but behind the other objects, the cat behind the
// map's tiles until it leaps.
constexpr int kZKusa = -1;
constexpr int kZKuroneko = -101;

// Animation delays, seconds per frame.
constexpr float kFastFlap = 0.1f;
constexpr float kSlowFlap = 0.2f;
constexpr float kMoleStep = 0.15f;
constexpr float kSlimeWobble = 0.3f;

constexpr float kCell = mapcell::kSize;
constexpr int kBottomRow = mapcell::kBottomRow;

// --- shared pieces

void placeAt(Enemy& e, const engine::Vec2& point) { e.mapPos = e.startPos = point; }

// Shows the first picture and keeps the two as the animation that plays while awake.
void animate(Enemy& e, const char* first, const char* second, float secondsPerFrame) {
    e.setPicture(first);
    e.activeAction = e.loopedAnimation({first, second}, secondsPerFrame);
}

bool isEasy() { return GameManager::sharedManager()->isEasymode(); }

// The common contact test with another box for the object: against the hero's feet and spine.
bool touchesHero(const Enemy& e, const engine::Rect& box) {
    const engine::Size hs = e.hero->getContentSize();
    const engine::Vec2 hp = e.hero->mapPos;
    const engine::Rect feet(hp.x - hs.width / 2, hp.y - hs.height / 2, hs.width, Enemy::kFeetHeight);
    const engine::Rect spine(hp.x - Enemy::kSpineWidth / 2, hp.y - hs.height / 2, Enemy::kSpineWidth,
                             hs.height);
    return box.intersectsRect(feet) || box.intersectsRect(spine);
}

// Turns a walker back as soon as one foot is over a gap, so that it never walks off an edge.
void turnAtLedges(Enemy& e) {
    const engine::Vec2 dl = e.getMapCellDL();
    if (dl.y == kBottomRow) return;
    const engine::Vec2 dr = e.getMapCellDR();
    const bool leftFoot = e.isSolidCell({dl.x, dl.y + 1});
    const bool rightFoot = e.isSolidCell({dr.x, dr.y + 1});
    const bool resting = e.mapPos.y == e.getContentSize().height / 2 + (kBottomRow - dl.y) * kCell;
    if (!leftFoot && rightFoot && resting) {
        e.dir = 1;
        return;
    }
    if (leftFoot && !rightFoot && resting) e.dir = -1;
}

// Flies in waves around the start height: the vertical speed swings towards it each frame.
void flyInWaves(Enemy& e, float& bobSpeed, int& bobDir, double limit) {
    const float y0 = e.startPos.y;
    double acceleration = bobDir * kWaveAcceleration;
    if (e.mapPos.y > y0) {
        bobDir = -1;
        acceleration = -kWaveAcceleration;
    } else if (e.mapPos.y < y0) {
        bobDir = 1;
        acceleration = kWaveAcceleration;
    }
    bobSpeed = static_cast<float>(std::clamp(bobSpeed + acceleration, -limit, limit));
    e.mapPos.x += e.dir * kWaveFlightSpeed;
    e.mapPos.y += bobSpeed;
}

// A stamped bee that has fallen out of the map is not removed: it is alive again, upright, and
// asleep at its start point, from where it can wake once more.
bool comeBackBelowTheMap(Enemy& bee) {
    if (bee.mapPos.y >= 0) return false;
    bee.state = Enemy::kAlive;
    bee.setFlipY(false);
    bee.inActive();
    return true;
}

float leapSpeedFor(const engine::Vec2& point) {
    return static_cast<float>((point.y / kLeapPointsPerStep + kLeapBase) + kLeapExtra);
}

} // namespace

std::span<const EnemyClass> walkerAndJumperClasses() {
    static const std::array classes = {
        EnemyClass{"kuri", &createEnemy<Kuri>},
        EnemyClass{"kuri2", &createEnemy<Kuri2>},
        EnemyClass{"kuri3", &createEnemy<Kuri3>},
        EnemyClass{"kuri4", &createEnemy<Kuri4>},
        EnemyClass{"harimogu", &createEnemy<Harimogu>},
        EnemyClass{"ino", &createEnemy<Ino>},
        EnemyClass{"sura", &createEnemy<Sura>},
        EnemyClass{"harisura", &createEnemy<Harisura>},
        EnemyClass{"suzume", &createEnemy<Suzume>},
        EnemyClass{"suzume2", &createEnemy<Suzume2>},
        EnemyClass{"zaurusu", &createEnemy<Zaurusu>},
        EnemyClass{"kuroneko", &createEnemy<Kuroneko>},
        EnemyClass{"babble", &createEnemy<Babble>},
        EnemyClass{"nomi", &createEnemy<Nomi>},
        EnemyClass{"kusa", &createEnemy<Kusa>},
        EnemyClass{"hati", &createEnemy<Hati>},
        EnemyClass{"hati2", &createEnemy<Hati2>},
        EnemyClass{"penkihati", &createEnemy<PenkiHati>},
        EnemyClass{"pengin", &createEnemy<Pengin>},
        EnemyClass{"karakasa", &createEnemy<Karakasa>},
        EnemyClass{"miira_pengin", &createEnemy<MiraPengin>},
        EnemyClass{"hitodama", &createEnemy<Hitodama>},
        EnemyClass{"suteresa", &createEnemy<Suteresa>},
    };
    return classes;
}

// --- Kuri

void Kuri::initWithMapPoint(const engine::Vec2& point) {
    setPicture("U.png");
    setColor(kKuriTint);
    placeAt(*this, point);
    startActive();
}

void Kuri::squash() {
    hero->atackedJump();
    setPicture("U_death.png");
    stopAllActions();
    unscheduleAllSelectors();
}

void Kuri::stamp() {
    state = kDying;
    squash();
    scheduleOnce(ENGINE_SCHEDULE(Enemy::enemyRemove), kSquashedSeconds);
}

// --- Kuri2

void Kuri2::initWithMapPoint(const engine::Vec2& point) {
    setPicture("U.png");
    // One draw per channel, in this order, so that a stage always shows the same colours.
    engine::Color3B tint;
    tint.r = static_cast<uint8_t>(Random::getRand(kRandomTintRange));
    tint.g = static_cast<uint8_t>(Random::getRand(kRandomTintRange));
    tint.b = static_cast<uint8_t>(Random::getRand(kRandomTintRange));
    setColor(tint);
    placeAt(*this, point);
    dashFactor = kWalkFactor;
    startActive();
}

void Kuri2::move() {
    // The pace is chosen only on the ground: in the air it keeps the one it had.
    if (checkSetLand()) {
        const float x = mapPos.x;
        const float heroX = hero->mapPos.x;
        const bool heroJustAhead =
            dir == -1 ? (x - kDashRange < heroX && heroX < x) : (x < heroX && heroX < x + kDashRange);
        dashFactor = heroJustAhead ? kDashFactor : kWalkFactor;
    }
    mapPos.x += dir * dashFactor;
}

// --- Kuri3

void Kuri3::initWithMapPoint(const engine::Vec2& point) {
    setPicture("U.png");
    setColor(kKuri3Tint);
    placeAt(*this, point);
    kuriMode = kWalking;
    startActive();
}

void Kuri3::move() {
    switch (kuriMode) {
    case kWalking:
        mapPos.x += dir * kWalkSpeed;
        break;
    case kSquashed:
        if (reviveCount == kReviveFrames) {
            // Back on its feet, turned towards the hero; it starts rushing next frame.
            state = kAlive;
            active();
            kuriMode = kRushing;
            reviveCount = 0;
        } else {
            ++reviveCount;
        }
        break;
    case kRushing:
        mapPos.x += dir * kRushSpeed;
        break;
    }
}

void Kuri3::stamp() {
    if (kuriMode == kSquashed) return;
    squash();
    kuriMode = kSquashed;
}

void Kuri3::contact() {
    if (kuriMode != kSquashed) Kuri::contact();
}

void Kuri3::inActive() {
    Kuri::inActive();
    setPicture("U.png");
    kuriMode = kWalking;
}

// --- Kuri4

void Kuri4::initWithMapPoint(const engine::Vec2& point) {
    setPicture("miira_U.png");
    placeAt(*this, point);
    startActive();
}

void Kuri4::stamp() { hero->boundJump(); }

void Kuri4::action() {
    Enemy::action();
    turnAtLedges(*this);
}

// --- Harimogu, Ino, Sura, Nomi, Kusa

void Harimogu::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "harimogu0.png", "harimogu1.png", kMoleStep);
    placeAt(*this, point);
    startActive();
}

void Ino::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "ino0.png", "ino1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
}

void Ino::move() { mapPos.x += dir * kInoSpeed; }

void Sura::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "sura0.png", "sura1.png", kSlimeWobble);
    placeAt(*this, point);
    startActive();
}

void Sura::stamp() { hero->boundJump(); }

void Nomi::initWithMapPoint(const engine::Vec2& point) {
    setPicture("nomi.png");
    placeAt(*this, point);
    startActive();
}

void Kusa::initWithMapPoint(const engine::Vec2& point) {
    setPicture("kusa.png");
    setZOrder(kZKusa);
    placeAt(*this, point);
    startActive();
}

// --- Harisura

void Harisura::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "miira_sura0.png", "miira_sura1.png", kSlimeWobble);
    placeAt(*this, point);
    startActive();
}

void Harisura::action() {
    const float heroY = hero->mapPos.y;
    const float heroHalf = hero->getContentSize().height / 2;
    const bool heroAtItsHeight = heroY - heroHalf < mapPos.y && mapPos.y < heroY + heroHalf;
    if (heroAtItsHeight) {
        walkSpeed = isEasy() ? kHarisuraFastSpeedEasy : kHarisuraFastSpeed;
    } else {
        walkSpeed = kHarisuraSlowSpeed;
    }
    Enemy::action();
    turnAtLedges(*this);
}

void Harisura::move() { mapPos.x += walkSpeed * dir; }

// --- Suzume, Suzume2, Zaurusu

void Suzume::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "suzume0.png", "suzume1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
    // This also undoes what the wave fliers' wake-up set, so one awake from the start flies
    // straight until it has slept and woken again.
    bobSpeed = 0;
    bobDir = 0;
}

void Suzume::action() { mapPos.x += dir * kSuzumeSpeed; }

bool Suzume::checkContact() {
    const engine::Size s = getContentSize();
    const engine::Rect body(static_cast<float>(mapPos.x - kBirdBoxLeft * s.width),
                            static_cast<float>(mapPos.y - kBirdBoxBottom * s.height),
                            static_cast<float>(kBirdBoxScale * s.width),
                            static_cast<float>(kBirdBoxScale * s.height));
    return touchesHero(*this, body);
}

void Suzume2::action() { flyInWaves(*this, bobSpeed, bobDir, kBirdWaveLimit); }

void Suzume2::active() {
    bobSpeed = static_cast<float>(-kBirdWaveLimit);
    bobDir = -1;
    Suzume::active();
}

void Zaurusu::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "zaurusu0.png", "zaurusu1.png", kSlowFlap);
    placeAt(*this, point);
    startActive();
}

// --- Hitodama

void Hitodama::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "hitodama0.png", "hitodama1.png", kSlowFlap);
    placeAt(*this, point);
    startActive();
}

void Hitodama::action() { mapPos.x += dir * kHitodamaSpeed; }

// --- Hati, Hati2, PenkiHati

void Hati::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "hati0.png", "hati1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
    // As for the birds: a wave bee awake from the start flies straight at first.
    bobSpeed = 0;
    bobDir = 0;
}

void Hati::action() { mapPos.x += dir * kHatiSpeed; }

void Hati::enemyDeathFall() {
    if (!comeBackBelowTheMap(*this)) Enemy::enemyDeathFall();
}

void Hati2::action() { flyInWaves(*this, bobSpeed, bobDir, kBeeWaveLimit); }

void Hati2::active() {
    bobSpeed = static_cast<float>(-kBeeWaveLimit);
    bobDir = -1;
    Hati::active();
}

void PenkiHati::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "penkihati0.png", "penkihati1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
}

void PenkiHati::action() {
    mapPos.x += dir * kPenkiHatiSpeed;
    // Paint at the trailing edge, every frame.
    if (GameSceneLayer* scene = GameManager::sharedManager()->gameScene)
        scene->addBlindCell({static_cast<float>(mapPos.x - 0.5 * getContentSize().width * dir), mapPos.y});
}

void PenkiHati::stamp() {
    Enemy::stamp();
    setPicture("penkihati_death.png");
}

void PenkiHati::enemyDeathFall() {
    if (!comeBackBelowTheMap(*this)) Enemy::enemyDeathFall();
}

// --- Pengin, Karakasa, MiraPengin

void Pengin::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "pengin0.png", "pengin1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
}

void Pengin::move() {
    mapPos.x += dir * kHopperWalkSpeed;
    if (checkSetLand()) speedY = kHopSpeed;
}

void Pengin::fall() {
    if (!checkSetLand()) {
        speedY = static_cast<float>(speedY + kHopGravity);
        if (speedY > kHopMaxFallSpeed) speedY = kHopMaxFallSpeed;
    }
    mapPos.y -= speedY;
}

bool Pengin::checkContact() {
    const engine::Size s = getContentSize();
    const double left = dir == -1 ? kHopperBoxLeftFacingLeft : kHopperBoxLeftFacingRight;
    const engine::Rect body(static_cast<float>(mapPos.x - left * s.width), mapPos.y - s.height / 2,
                            static_cast<float>(kHopperBoxWidth * s.width), s.height);
    return touchesHero(*this, body);
}

void Karakasa::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "karakasa0.png", "karakasa1.png", kSlowFlap);
    placeAt(*this, point);
    startActive();
}

void MiraPengin::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "miira_pengin0.png", "miira_pengin1.png", kFastFlap);
    placeAt(*this, point);
    startActive();
}

// --- Kuroneko

void Kuroneko::initWithMapPoint(const engine::Vec2& point) {
    setPicture("kuroneko.png");
    setZOrder(kZKuroneko);
    placeAt(*this, {point.x, kBelowFloorY});
    leapSpeed = leapSpeedFor(point);
    startActive();
}

void Kuroneko::active() {
    Enemy::active();
    leapMode = kWaiting;
}

void Kuroneko::action() {
    switch (leapMode) {
    case kWaiting: {
        const double w = getContentSize().width;
        const double behind = isEasy() ? kCatReachBehindEasy : kCatReachBehind;
        const float heroX = hero->mapPos.x;
        if (heroX >= mapPos.x - behind * w && heroX <= mapPos.x + kCatReachAhead * w) leapMode = kLaunching;
        return;
    }
    case kLaunching:
        leapMode = kInTheAir;
        speedY = -leapSpeed;
        [[fallthrough]];
    case kInTheAir:
        Enemy::fall();
        if (mapPos.y < 0) enemyRemove();
        return;
    }
}

// --- Babble

void Babble::initWithMapPoint(const engine::Vec2& point) {
    setPicture("babble0.png");
    placeAt(*this, {point.x, kBelowFloorY});
    leapSpeed = leapSpeedFor(point);
    startActive();
    // After the wake-up of startActive: a bubble awake from the start counts down from 0 and so
    // never leaps until it has slept and woken again.
    leapMode = kWaiting;
    leapTimer = 0;
}

void Babble::active() {
    Enemy::active();
    leapMode = kWaiting;
    leapTimer = kBabbleWaitFrames;
}

void Babble::action() {
    switch (leapMode) {
    case kWaiting: {
        const int before = leapTimer;
        leapTimer -= 1;
        if (before == 1) leapMode = kLaunching;
        return;
    }
    case kLaunching:
        setFlipY(true); // head first on the way up
        leapMode = kInTheAir;
        speedY = -leapSpeed;
        [[fallthrough]];
    case kInTheAir:
        fall();
        if (speedY > 0) setFlipY(false);
        if (mapPos.y < 0) {
            leapMode = kWaiting;
            leapTimer = kBabbleWaitFrames;
        }
        return;
    }
}

void Babble::fall() {
    if (!checkSetLand()) {
        speedY = static_cast<float>(speedY + kBabbleGravity);
        if (speedY > kBabbleMaxFallSpeed) speedY = kBabbleMaxFallSpeed;
    }
    mapPos.y -= speedY;
}

// --- Suteresa

void Suteresa::initWithMapPoint(const engine::Vec2& point) {
    animate(*this, "suteresa0.png", "suteresa1.png", kSlowFlap);
    placeAt(*this, point);
    startActive();
}

void Suteresa::active() {
    isActive = 1;
    speedY = 0;
    setVisible(true);
    // Transparent at once, not through a fade that would only take its step next frame: a fade-in
    // started in the same frame would otherwise begin from full opacity.
    setOpacity(0);
    ghostMode = kHidden;
    dir = hero->mapPos.x < mapPos.x ? -1 : 1;
}

void Suteresa::action() {
    if (ghostMode == kFading) return;
    const float x = mapPos.x;
    const float heroX = hero->mapPos.x;
    const bool heroFacesLeft = hero->isFlipX();
    if (ghostMode == kHidden) {
        const bool backTurned = (x > heroX && heroFacesLeft) || (x < heroX && !heroFacesLeft);
        if (backTurned) {
            dir = x < heroX ? 1 : -1;
            ghostMode = kFading;
            runAction(engine::FadeIn::create(kGhostFadeInSeconds));
            scheduleOnce(ENGINE_SCHEDULE(Suteresa::change1), kGhostFadeInSeconds);
        }
    } else if (ghostMode == kChasing) {
        const bool looked = (x > heroX && !heroFacesLeft) || (x < heroX && heroFacesLeft);
        if (looked) {
            ghostMode = kFading;
            stopAllActions();
            runAction(engine::FadeOut::create(kGhostFadeOutSeconds));
            scheduleOnce(ENGINE_SCHEDULE(Suteresa::change0), 0);
        }
    }
    if (ghostMode == kFading) return;
    dir = x < heroX ? 1 : -1;
    if (ghostMode != kChasing) return;
    mapPos.x += dir * kGhostSpeed;
    const float heroHalf = hero->getContentSize().height / 2;
    if (mapPos.y < hero->mapPos.y - heroHalf) {
        mapPos.y += kGhostDrift;
    } else if (mapPos.y > hero->mapPos.y + heroHalf) {
        mapPos.y -= kGhostDrift;
    }
}

void Suteresa::change1(float) {
    ghostMode = kChasing;
    if (activeAction) runAction(activeAction->clone());
}

void Suteresa::change0(float) { ghostMode = kHidden; }

void Suteresa::contact() {
    // Only a ghost that shows itself is dangerous.
    if (ghostMode == kChasing) Enemy::contact();
}

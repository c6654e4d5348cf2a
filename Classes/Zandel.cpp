#include "Zandel.h"

#include "Attempts/AttemptRecorder.h"

#include "EnemyData/Enemy.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MapCell.h"
#include "NativeUtility.h"
#include "SceneFactory.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

#include <cstdlib>

namespace {

constexpr const char* kPicture = "zd.png";
constexpr const char* kFinalAreaPicture = "zandel.png";
constexpr const char* kDeathPicture = "zd_death.png";
constexpr const char* kDeathPictureDark = "zd_death2.png";
constexpr const char* kJumpSound = "jump.wav";
constexpr const char* kSpinSound = "spin.wav";
constexpr const char* kHeadBumpSound = "wizbo.mp3";
constexpr const char* kStampSound = "ston.wav";
constexpr const char* kDamageSound = "damaged.wav";
constexpr const char* kMissSound = "miss.wav";

constexpr float kCell = mapcell::kSize;
constexpr int kBottomRow = mapcell::kBottomRow;

// The spin in the air and the propeller: a full turn of the picture about its vertical axis.
constexpr float kSpinSeconds = 0.5f;
constexpr float kPropellerTurnSeconds = 0.3f;
// The death: the hero drops this far in kDeathDropSeconds, turning once in kSpinSeconds.
constexpr float kDeathDrop = 300;
constexpr float kDeathDropSeconds = 1.0f;

// Abilities: what the hero's item lets it do.
constexpr int kAbilitySpin = 0;
constexpr int kAbilityJet = 1;
constexpr int kAbilityDoubleJump = 2;
constexpr int kAbilityShield = 3;
constexpr int kAbilityPropeller = 4;

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

bool wearsFinalAreaPicture(const std::string& stage) { return stage == "5-8" || stage == "5-9"; }

// A turn of the picture that ends upright: what the death and the landing after the propeller
// show at once.
engine::Action* uprightTurn(float degrees) { return engine::OrbitCamera::create(0, 1, 0, 0, degrees, 0, 0); }

} // namespace

bool Zandel::visitSolids(const std::function<bool(const Enemy*)>& visit) const {
    if (!solidObjects) return false;
    for (const auto& entry : *solidObjects) {
        // Only stage objects are made solid.
        const auto* object = static_cast<const Enemy*>(entry.get());
        if (!object) break; // the list ends at its first empty entry
        if (visit(object)) return true;
    }
    return false;
}

Zandel::Zandel() = default;
Zandel::~Zandel() = default;

bool Zandel::init() { return Sprite::init(); }

void Zandel::initZandel(engine::TMXTiledMap* map) {
    GameManager* gm = GameManager::sharedManager();
    const char* picture = wearsFinalAreaPicture(gm->nowArea->getString()) ? kFinalAreaPicture : kPicture;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(picture)) {
        setDisplayFrame(frame);
    } else {
        // Without the picture the hero is invisible but keeps the box the stage is made for.
        engine::log("Zandel: picture %s missing, the hero plays unseen", picture);
        setContentSize(kFallbackSize);
    }
    tileMap = map;
    collisionLayer = map ? map->layerNamed("collision") : nullptr;
    eventGroup = map ? map->objectGroupNamed("event") : nullptr;
    events.clear();
    if (eventGroup) {
        for (engine::Ref* entry : *eventGroup->getObjects()) {
            auto* event = dynamic_cast<engine::Dictionary*>(entry);
            if (!event) break; // the scan ends at the first entry that is not an object
            events.push_back(readEvent(event));
        }
    }
    solidObjects = engine::Array::create();
    airActionUsed = 0;
    hoverFrames = 0;
    speedY = 0;
    moveX = 0;
    jumpHeld = 0;
    invincibleFrames = 0;
    ability = 0;
    state = kPlaying;
    spinAction = engine::OrbitCamera::create(kSpinSeconds, 1, 1, 0, 360, 0, 0);
    deathAction = engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(kDeathDropSeconds, {0, -kDeathDrop}),
                              engine::OrbitCamera::create(kSpinSeconds, 1, 0, 0, 360, 0, 0)));
}

void Zandel::onEnter() {
    Sprite::onEnter();
    if (tileMap) GameSceneLayer::placeMapAndHero(tileMap, this);
}

void Zandel::onExit() {
    // What the hero holds goes with the stage; the objects hold the hero, so this also ends that
    // circle of references.
    solidObjects = nullptr;
    spinAction = nullptr;
    deathAction = nullptr;
    shadow = nullptr;
    Sprite::onExit();
}

GameSceneLayer* Zandel::scene() const { return GameManager::sharedManager()->gameScene; }

float Zandel::mapWidth() const { return tileMap ? tileMap->getContentSize().width : 0; }

// --- the frame

void Zandel::loop() {
    GameSceneLayer* stage = scene();
    if (!stage || !solidObjects) return; // not set up, or the stage has been left
    const float x0 = mapPos.x;
    if (stage->leftInput) walkLeft();
    // Both held: the moves cancel out and the hero ends facing right.
    if (stage->rightInput) walkRight();
    if (stage->jumpInput) {
        jump();
    } else {
        jumpHeld = 0;
    }
    fall();
    hitCeilingAndFloor();
    spinPropeller();
    land();
    eventCheck();
    dropGoneSolids();
    checkRetire();
    moveX = mapPos.x - x0;
    if (invincibleFrames > 0) --invincibleFrames;
}

void Zandel::walkLeft() {
    const float w = getContentSize().width;
    mapPos.x -= kWalkSpeed;
    face(true);
    if (mapPos.x - w / 2 < kLeftBound) mapPos.x = w / 2 + kLeftBound;
    blockLeft();
}

void Zandel::walkRight() {
    mapPos.x += kWalkSpeed;
    face(false);
    blockRight();
}

void Zandel::face(bool left) { setFlipX(left); }

void Zandel::blockLeft() {
    const float w = getContentSize().width;
    const engine::Vec2 dl = getMapCellDL();
    if (isSolidCell(getMapCellUL()) || isSolidCell(dl)) mapPos.x = (dl.x + 1) * kCell + w / 2;
    // Every object is tested, each against the x the ones before it left.
    visitSolids([&](const Enemy* object) {
        if (overlapsObject(box(), object))
            mapPos.x = object->mapPos.x + object->getContentSize().width / 2 + w / 2;
        return false;
    });
}

void Zandel::blockRight() {
    const float w = getContentSize().width;
    const engine::Vec2 dr = getMapCellDR();
    if (isSolidCell(getMapCellUR()) || isSolidCell(dr)) mapPos.x = dr.x * kCell - w / 2;
    visitSolids([&](const Enemy* object) {
        if (!overlapsObject(box(), object)) return false;
        mapPos.x = object->mapPos.x - object->getContentSize().width / 2 - w / 2;
        return true;
    });
}

void Zandel::jump() {
    if (checkSetLand() && jumpHeld == 0) {
        if (ability == kAbilityJet) {
            audio().playEffect(kSpinSound);
            speedY = kJetJumpSpeed;
        } else {
            audio().playEffect(kJumpSound);
            speedY = ability == kAbilityShield ? kWeakJumpSpeed : kJumpSpeed;
        }
    } else if (jumpHeld == 1) {
        if (ability == kAbilityPropeller) {
            speedY = kPropellerClimb;
        } else if (ability != kAbilityJet && speedY < 0) {
            // Holding the button slows the climb down less.
            speedY = speedY - kHoldLift;
        }
    } else if (airActionUsed == 0) {
        if (ability == kAbilitySpin) {
            runAction(spinAction->clone());
            audio().playEffect(kSpinSound);
            airActionUsed = 1;
            hoverFrames = kSpinHoverFrames;
        } else if (ability == kAbilityDoubleJump) {
            audio().playEffect(kSpinSound);
            speedY = kDoubleJumpSpeed;
            airActionUsed = 1;
        }
    }
    jumpHeld = 1;
}

void Zandel::fall() { mapPos.y -= fallDistance(); }

float Zandel::fallDistance() {
    if (checkSetLand()) return speedY; // standing: no gravity, only a take-off moves
    if (hoverFrames > 0) {
        --hoverFrames;
        speedY = 0;
        return 0;
    }
    accelerateFall();
    return speedY;
}

void Zandel::accelerateFall() {
    speedY = speedY + kGravity;
    if (speedY > kMaxFallSpeed) speedY = kMaxFallSpeed;
}

void Zandel::fallOutsideMap() {
    if (state == kStopped) return;
    accelerateFall();
    mapPos.y -= speedY;
    moveX = 0;
    if (mapPos.y < kFallOutY) dead(kDeathFall);
}

void Zandel::hitCeilingAndFloor() {
    if (speedY < 0) hitCeiling();
    standOnFloor();
}

void Zandel::hitCeiling() {
    if (putHeadUnderCeilingTiles()) bumpHead();
    const float h = getContentSize().height;
    visitSolids([&](const Enemy* object) {
        if (!overlapsObject(box(), object)) return false;
        mapPos.y = object->mapPos.y - object->getContentSize().height / 2 - h / 2;
        bumpHead();
        return true;
    });
}

void Zandel::standOnFloor() {
    putFeetOnFloorTiles();
    standOnSolids();
}

bool Zandel::putHeadUnderCeilingTiles() {
    const engine::Vec2 ul = getMapCellUL();
    if (!isSolidCell(ul) && !isSolidCell(getMapCellUR())) return false;
    mapPos.y = hangingY(ul.y);
    return true;
}

bool Zandel::putFeetOnFloorTiles() {
    const engine::Vec2 dl = getMapCellDL();
    if (!isSolidCell(dl) && !isSolidCell(getMapCellDR())) return false;
    mapPos.y = standingY(dl.y);
    return true;
}

void Zandel::standOnSolids() {
    const float h = getContentSize().height;
    visitSolids([&](const Enemy* object) {
        if (!overlapsObject(box(), object)) return false;
        mapPos.y = object->mapPos.y + object->getContentSize().height / 2 + h / 2;
        return true;
    });
}

void Zandel::bumpHead() {
    speedY = kHeadBumpSpeed;
    audio().playEffect(kHeadBumpSound);
}

float Zandel::standingY(float row) const {
    return (kBottomRow - row + 1) * kCell + getContentSize().height / 2;
}

float Zandel::hangingY(float row) const { return (kBottomRow - row) * kCell - getContentSize().height / 2; }

void Zandel::spinPropeller() {
    if (ability != kAbilityPropeller || airActionUsed != 0) return;
    runAction(engine::RepeatForever::create(
        engine::OrbitCamera::create(kPropellerTurnSeconds, 1, 0, 0, 360, 0, 0)));
    airActionUsed = 1;
}

void Zandel::land() {
    if (!checkSetLand()) return;
    airActionUsed = 0;
    hoverFrames = 0;
    speedY = 0;
    if (ability == kAbilityPropeller) stopPropellerSpin();
}

void Zandel::stopPropellerSpin() {
    stopAllActions();
    runAction(uprightTurn(0));
}

void Zandel::dropGoneSolids() {
    if (!solidObjects) return;
    for (std::size_t i = solidObjects->count(); i-- > 0;) {
        auto* object = dynamic_cast<Enemy*>(solidObjects->objectAtIndex(i));
        if (object && object->state == Enemy::kGone) solidObjects->removeObjectAtIndex(i);
    }
}

void Zandel::checkRetire() {
    GameSceneLayer* stage = scene();
    if (stage && stage->retireInput) retire();
}

bool Zandel::checkSetLand() { return !feetInBottomRow() && (standsOnFloorTile() || standsOnSolid()); }

// With the feet in the bottom row there is nothing below to stand on, not even an object.
bool Zandel::feetInBottomRow() const { return getMapCellDL().y == kBottomRow; }

// Feet exactly on the top edge of a solid tile.
bool Zandel::standsOnFloorTile() const {
    const engine::Vec2 dl = getMapCellDL();
    const engine::Vec2 dr = getMapCellDR();
    const float h = getContentSize().height;
    return (isSolidCell({dl.x, dl.y + 1}) || isSolidCell({dr.x, dr.y + 1})) &&
           mapPos.y == h / 2 + (kBottomRow - dr.y) * kCell;
}

// On a solid object: the box lowered a little overlaps it.
bool Zandel::standsOnSolid() const {
    engine::Rect lowered = box();
    lowered.origin.y = static_cast<float>(lowered.origin.y - 0.1);
    return visitSolids([&](const Enemy* object) { return overlapsObject(lowered, object); });
}

// --- probes

engine::Rect Zandel::box() const { return mapcell::boxAround(mapPos, getContentSize()); }

bool Zandel::overlapsObject(const engine::Rect& heroBox, const Enemy* object) {
    return heroBox.intersectsRect(object->box());
}

engine::Vec2 Zandel::getMapCellUL() const { return mapcell::upperLeft(mapPos, getContentSize(), mapWidth()); }
engine::Vec2 Zandel::getMapCellUR() const {
    return mapcell::upperRight(mapPos, getContentSize(), mapWidth());
}
engine::Vec2 Zandel::getMapCellDL() const { return mapcell::lowerLeft(mapPos, getContentSize(), mapWidth()); }
engine::Vec2 Zandel::getMapCellDR() const {
    return mapcell::lowerRight(mapPos, getContentSize(), mapWidth());
}

bool Zandel::isSolidCell(const engine::Vec2& cell) const {
    return collisionLayer && collisionLayer->tileGIDAt(cell) != 0;
}

// --- events

Zandel::StageEvent Zandel::readEvent(engine::Dictionary* event) {
    StageEvent e;
    auto number = [event](const char* key) {
        engine::String* value = event->valueForKey(key);
        return value ? static_cast<float>(value->floatValue() * 0.5) : 0.0f;
    };
    e.area = engine::Rect(number("x"), number("y"), number("width"), number("height"));
    const std::string name = event->stringForKey("name");
    if (name == "move" || name == "death") {
        e.kind = name == "move" ? StageEvent::Kind::Move : StageEvent::Kind::Death;
        e.value = std::atoi(event->stringForKey("move").c_str());
    } else if (name == "warp") {
        e.kind = StageEvent::Kind::Warp;
        e.warp = event->stringForKey("warp");
    } else if (name == "clear") {
        e.kind = StageEvent::Kind::Clear;
        e.value = std::atoi(event->stringForKey("clear").c_str());
    }
    return e;
}

bool Zandel::checkEventCollision(const StageEvent& event, int type) const {
    if (type == 1) return event.area.containsPoint(mapPos);
    if (type == 2) return event.area.intersectsRect(box());
    return false;
}

void Zandel::eventCheck() { checkEvents(mapPos.y < kFallOutY, GameManager::sharedManager()->isEasymode()); }

void Zandel::checkEvents(bool fellOut, bool slowConveyors) {
    // A clear or a warp that this scan finds after a death of the same scan still ends the stage:
    // like every ending it stops the hero's schedules, and with them the death's transition. The
    // death stays counted, once.
    const bool stoppedBefore = state == kStopped;
    auto endAfterThisScansDeath = [&] {
        if (state == kStopped && !stoppedBefore) state = kPlaying;
    };
    if (fellOut) dead(kDeathFall); // and the events are still looked at
    using Kind = StageEvent::Kind;
    for (const StageEvent& event : events) {
        if (event.kind == Kind::Move && checkEventCollision(event, 2) && checkSetLand()) {
            // Conveyors: easy mode slows those that carry the hero to the right.
            mapPos.x += event.value >= 1 && slowConveyors ? 2 : event.value;
        } else if (event.kind == Kind::Death && checkEventCollision(event, 2)) {
            dead(event.value);
        } else if (event.kind == Kind::Warp && checkEventCollision(event, 1)) {
            endAfterThisScansDeath();
            warp(event.warp);
            return;
        } else if (event.kind == Kind::Clear && checkEventCollision(event, 1)) {
            endAfterThisScansDeath();
            clear(event.value);
            return;
        }
    }
}

// --- endings

void Zandel::stop() {
    state = kStopped;
    stopAllActions();
    unscheduleAllSelectors();
}

void Zandel::warp(const std::string& stage) {
    // A stage ends once: a hero that has already stopped starts no second ending.
    if (state == kStopped) return;
    stop();
    // The stage scene's areaName is this same text: both now name the stage to come. The music
    // plays on into it.
    endAttempt(AttemptOutcome::Warp);
    GameManager::sharedManager()->nowArea->setString(stage);
    if (engine::Scene* next = SceneFactory::warp())
        leaveCleared(engine::TransitionFade::create(kWarpFadeSeconds, next));
}

void Zandel::clear(int stage) {
    if (state == kStopped) return;
    stop();
    GameManager* gm = GameManager::sharedManager();
    audio().stopBackgroundMusic();
    gm->bgmStarted = 0;
    // Progress only rises; in normal mode it opens the same stages in easy mode too. The scenes
    // that follow save it.
    if (gm->easyMode) {
        if (stage > gm->clearStageEasy) {
            gm->clearStageEasy = stage;
            gm->newlyCleared = 1;
        }
    } else if (stage > gm->clearStage) {
        gm->clearStage = stage;
        gm->clearStageEasy = stage;
        gm->newlyCleared = 1;
    }
    endAttempt(AttemptOutcome::Clear);
    if (engine::Scene* next = SceneFactory::clear())
        leaveCleared(engine::TransitionFade::create(kClearFadeSeconds, next));
}

void Zandel::endAttempt(AttemptOutcome outcome, int deathKind) {
    auto* stage = dynamic_cast<GameSceneLayer*>(getParent());
    if (stage && stage->attempts) stage->attempts->stageEnded(*this, outcome, deathKind);
}

void Zandel::leaveCleared(engine::Scene* transition) {
    auto* stage = dynamic_cast<GameSceneLayer*>(getParent());
    if (stage && stage->attempts && stage->attempts->leaveAfterTheatre(transition)) return;
    engine::Director::getInstance().replaceScene(transition);
}

void Zandel::retire() {
    if (state == kStopped) return;
    stop();
    audio().stopBackgroundMusic();
    GameManager::sharedManager()->bgmStarted = 0;
    endAttempt(AttemptOutcome::Retire);
    // Not a death: nothing is counted and no interstitial follows.
    if (capturesRetireScreen()) NativeUtility::saveScreenShot();
    if (engine::Scene* next = SceneFactory::miss())
        engine::Director::getInstance().replaceScene(engine::TransitionFade::create(kMissFadeSeconds, next));
}

void Zandel::dead(int kind) {
    // One death counts once: touching more death areas or objects after the hero stopped, in the
    // same frame or later, changes nothing.
    if (state == kStopped) return;
    if (kind == kDeathContact && ability == kAbilityShield) {
        audio().playEffect(kDamageSound);
        runAction(engine::Blink::create(kDamageBlinkSeconds, kDamageBlinks));
        ability = kAbilitySpin;
        airActionUsed = 0;
        hoverFrames = 0;
        speedY = kBounceSpeed;
        invincibleFrames = kDamageGraceFrames;
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(kPicture))
            setDisplayFrame(frame);
        return;
    }
    if (invincibleFrames > 0) return;

    GameManager* gm = GameManager::sharedManager();
    state = kStopped;
    gm->addDeath();
    gm->saveGameData();
    stopAllActions();
    unscheduleAllSelectors();
    audio().stopBackgroundMusic();
    gm->bgmStarted = 0;
    audio().playEffect(kMissSound);
    if (kind == kDeathContact) {
        // Areas 0 and 2 have a death picture of their own.
        const char* picture = gm->nowStage == 0 || gm->nowStage == 2 ? kDeathPictureDark : kDeathPicture;
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(picture))
            setDisplayFrame(frame);
        runAction(uprightTurn(360));
    }
    endAttempt(AttemptOutcome::Death, kind);
    // The hero's own timer: it runs on after the stage loop has stopped.
    scheduleOnce(ENGINE_SCHEDULE(Zandel::deadTransition), kDeathDelaySeconds);
}

void Zandel::deadTransition(float) {
    // The stage this hero died on, which is the one that will be left.
    auto* stage = dynamic_cast<GameSceneLayer*>(getParent());
    if (!stage) stage = scene();
    if (stage) stage->diedExit = 1;
    if (deathAction) runAction(deathAction->clone());
    NativeUtility::saveScreenShot();
    if (engine::Scene* next = SceneFactory::miss())
        engine::Director::getInstance().replaceScene(engine::TransitionFade::create(kMissFadeSeconds, next));
}

void Zandel::atackedJump() {
    audio().playEffect(kStampSound);
    boundJump();
}

void Zandel::boundJump() {
    airActionUsed = 0;
    hoverFrames = 0;
    speedY = kBounceSpeed;
}

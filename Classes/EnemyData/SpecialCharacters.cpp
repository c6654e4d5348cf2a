#include "EnemyData/SpecialCharacters.h"

#include "EnemyData/EnemyCatalogue.h"
#include "EnemyData/ShootersAndSpawners.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MapCell.h"
#include "Zandel.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <array>

namespace {

constexpr float kCell = mapcell::kSize;
constexpr int kBottomRow = mapcell::kBottomRow;

constexpr const char* kBumpSound = "wizbo.mp3";
constexpr const char* kBeatenSound = "ston.wav";
constexpr const char* kGameClearSound = "gameclear.wav";

// --- bumps from below (Wizbo, Kouhaku)
// Both strips are a tenth of their owner's height: the block's bottom and the hero's head.
constexpr double kStripShare = 0.1;
// The top tenth of the hero starts this far above its centre (in hero heights).
constexpr double kHeadStripFromCentre = 0.4;
// Kouhaku's strip lies this far below the block, so a solid block toggles while the hero's head
// is still on its way up to it.
constexpr float kKouhakuStripDrop = 5;
// A bumped Wizbo sends the hero back down at this speed.
constexpr float kBumpedHeroSpeedY = 1;
constexpr int kZWizbo = -50;

// --- Zandel2, the twin: the hero's own numbers
constexpr float kTwinWalkSpeed = 2.5f;
constexpr float kTwinLeftBound = 50; // the outer 50 points of the map are never shown
constexpr float kTwinJumpSpeed = -8;
constexpr double kTwinHoldLift = 0.267; // taken off the climb while jump is held
constexpr double kTwinGravity = 0.6;
constexpr float kTwinMaxFallSpeed = 10;
constexpr float kTwinHeadBumpSpeed = 1;
constexpr int kTwinSpinHoverFrames = 30;
constexpr float kTwinSpinSeconds = 0.5f;
constexpr float kTwinFallOutY = 25; // as for the hero: below this it has fallen into a pit
// Lowered this far, the twin's box finds the solid object it stands on.
constexpr double kTwinStandProbe = 0.1;

// --- Zdda
constexpr int kShieldAbility = 3;
constexpr float kArmourFrameSeconds = 0.1f;

// --- Zdmura, the final opponent
constexpr float kZdmuraHopSpeed = -5;
constexpr double kZdmuraGravity = 0.3;
constexpr float kZdmuraMaxFallSpeed = 7;
// After it has left the map the hero stands frozen this many frames, then rises ever faster.
constexpr int kLiftDelayFrames = 400;
constexpr float kHeroLiftPerFrame = 0.65f;

// --- the walkers that never sleep
constexpr float kZdtoSpeed = 6;
constexpr float kZdtiSpeed = 2.5f;
constexpr float kZdtiHopSpeed = -7;
constexpr double kZdtiGravity = 0.3;
constexpr float kZdtiMaxFallSpeed = 7;
// Zdsima throws when the counter reaches this: every 61 frames.
constexpr int kZdsimaThrowAt = 60;

constexpr int kZHintBlind = -1;

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

GameSceneLayer* stage() { return GameManager::sharedManager()->gameScene; }

// The block's bottom strip (lowered by `drop`) overlaps the top tenth of the hero.
bool bumpedFromBelow(const Enemy& block, float drop) {
    const engine::Size s = block.getContentSize();
    const engine::Vec2 p = block.mapPos;
    const engine::Rect strip(p.x - s.width / 2, p.y - s.height / 2 - drop, s.width,
                             static_cast<float>(s.height * kStripShare));
    const Zandel& hero = *block.hero;
    const engine::Size hs = hero.getContentSize();
    const engine::Vec2 hp = hero.mapPos;
    const engine::Rect head(hp.x - hs.width / 2, static_cast<float>(hp.y + hs.height * kHeadStripFromCentre),
                            hs.width, static_cast<float>(hs.height * kStripShare));
    return strip.intersectsRect(head);
}

// The default gravity with other numbers.
void fallWith(Enemy& object, double gravity, float maxSpeed) {
    if (!object.checkSetLand()) {
        object.speedY = static_cast<float>(object.speedY + gravity);
        if (object.speedY > maxSpeed) object.speedY = maxSpeed;
    }
    object.mapPos.y -= object.speedY;
}

} // namespace

std::span<const EnemyClass> specialCharacterClasses() {
    static const std::array classes = {
        EnemyClass{"wizbo", &createEnemy<Wizbo>},
        EnemyClass{"kouhaku", &createEnemy<Kouhaku>},
        EnemyClass{"zandel2", &createEnemy<Zandel2>},
        EnemyClass{"zdda", &createEnemy<Zdda>},
        EnemyClass{"zdmura", &createEnemy<Zdmura>},
        EnemyClass{"zdto", &createEnemy<Zdto>},
        EnemyClass{"zdti", &createEnemy<Zdti>},
        EnemyClass{"zdsima", &createEnemy<Zdsima>},
        EnemyClass{"hint_blind", &createEnemy<Hint_Blind>},
    };
    return classes;
}

// --- Wizbo

void Wizbo::initWithMapPoint(const engine::Vec2& point) {
    setPicture("wizbo.png");
    mapPos = startPos = point;
    shown = 0;
    setZOrder(kZWizbo);
    startActive();
}

void Wizbo::action() {
    if (shown == 1) return;
    if (!checkContact() || !(hero->speedY < 0)) return;
    // The hero's head just under the block, and from now on the block is solid for it.
    hero->mapPos.y = mapPos.y - getContentSize().height / 2 - hero->getContentSize().height / 2;
    if (hero->solidObjects) hero->solidObjects->addObject(this);
    audio().playEffect(kBumpSound);
    hero->speedY = kBumpedHeroSpeedY;
    shown = 1;
    setVisible(true);
}

bool Wizbo::checkContact() { return bumpedFromBelow(*this, 0); }
void Wizbo::contact() {}
void Wizbo::stamp() {}

void Wizbo::active() {
    Enemy::active();
    // Awake but not yet bumped: still hidden.
    setVisible(shown == 1);
}

void Wizbo::changeFlip() {}

// --- Kouhaku

void Kouhaku::initWithMapPoint(const engine::Vec2& point) {
    setPicture("siro.png");
    mapPos = startPos = point;
    colour = 0;
    startActive();
}

void Kouhaku::action() {
    // Every frame in which the rising hero's head is in the strip toggles again.
    if (!checkContact() || !(hero->speedY < 0)) return;
    if (colour == 1) {
        colour = 0;
        setPicture("siro.png");
    } else if (colour == 0) {
        colour = 1;
        setPicture("aka.png");
    }
    audio().playEffect(kBumpSound);
}

bool Kouhaku::checkContact() { return bumpedFromBelow(*this, kKouhakuStripDrop); }
void Kouhaku::contact() {}
void Kouhaku::stamp() {}

// --- Zandel2

void Zandel2::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zd_death.png");
    mapPos = startPos = point;
    active();
    jumpHeld = 0;
    airActionUsed = 0;
    hoverFrames = 0;
    spinAction = engine::OrbitCamera::create(kTwinSpinSeconds, 1, 0, 0, 360, 0, 0);
}

void Zandel2::onExit() {
    Enemy::onExit();
    spinAction = nullptr;
}

void Zandel2::loop() {
    if (state == kGone) return;
    if (state == kDying) {
        enemyDying();
        return;
    }
    action();
    if (!checkContact()) return;
    // As in the base loop, from the positions last drawn; from the side nothing happens.
    const float heroBottom = hero->getPositionY() - hero->getContentSize().height / 2;
    if (heroBottom > getPositionY()) stamp();
}

template <class Visit>
void Zandel2::visitSolids(Visit visit) const {
    if (!hero || !hero->solidObjects) return;
    for (const auto& entry : *hero->solidObjects) {
        const auto* object = static_cast<const Enemy*>(entry.get()); // only stage objects are solid
        if (!object) break;                                          // the list ends at its first empty entry
        if (object == this) continue;
        if (visit(object)) return;
    }
}

const Enemy* Zandel2::firstSolidOverlap() const {
    const Enemy* found = nullptr;
    const engine::Rect mine = box();
    visitSolids([&](const Enemy* object) {
        if (!mine.intersectsRect(object->box())) return false;
        found = object;
        return true;
    });
    return found;
}

bool Zandel2::checkLanding() {
    const engine::Vec2 dl = getMapCellDL();
    if (dl.y == kBottomRow) return false;
    const engine::Vec2 dr = getMapCellDR();
    const float h = getContentSize().height;
    if ((isSolidCell({dl.x, dl.y + 1}) || isSolidCell({dr.x, dr.y + 1})) &&
        mapPos.y == h / 2 + (kBottomRow - dl.y) * kCell)
        return true;
    engine::Rect lowered = box();
    lowered.origin.y = static_cast<float>(lowered.origin.y - kTwinStandProbe);
    bool onObject = false;
    visitSolids([&](const Enemy* object) {
        if (!lowered.intersectsRect(object->box())) return false;
        mapPos.y = object->mapPos.y + object->getContentSize().height / 2 + h / 2;
        onObject = true;
        return true;
    });
    return onObject;
}

void Zandel2::action() {
    GameSceneLayer* scene = stage();
    if (!scene) return;
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    if (scene->leftInput) {
        mapPos.x -= kTwinWalkSpeed;
        setFlipX(true);
        if (mapPos.x - w / 2 < kTwinLeftBound) mapPos.x = w / 2 + kTwinLeftBound;
        const engine::Vec2 dl = getMapCellDL();
        if (isSolidCell(getMapCellUL()) || isSolidCell(dl)) mapPos.x = (dl.x + 1) * kCell + w / 2;
        if (const Enemy* object = firstSolidOverlap())
            mapPos.x = object->mapPos.x + object->getContentSize().width / 2 + w / 2;
    }
    if (scene->rightInput) {
        mapPos.x += kTwinWalkSpeed;
        setFlipX(false);
        const engine::Vec2 dr = getMapCellDR();
        if (isSolidCell(getMapCellUR()) || isSolidCell(dr)) mapPos.x = dr.x * kCell - w / 2;
        if (const Enemy* object = firstSolidOverlap())
            mapPos.x = object->mapPos.x - object->getContentSize().width / 2 - w / 2;
    }

    if (scene->jumpInput) {
        if (checkLanding() && jumpHeld == 0) {
            speedY = kTwinJumpSpeed;
        } else if (jumpHeld == 1) {
            if (speedY < 0) speedY = static_cast<float>(speedY - kTwinHoldLift);
        } else if (airActionUsed == 0) {
            if (spinAction) runAction(spinAction->clone());
            airActionUsed = 1;
            hoverFrames = kTwinSpinHoverFrames;
        }
        jumpHeld = 1;
    } else {
        jumpHeld = 0;
    }

    float dy = 0;
    if (checkLanding()) {
        dy = speedY; // standing: only a take-off moves
    } else if (hoverFrames > 0) {
        speedY = 0;
        --hoverFrames;
    } else {
        speedY = static_cast<float>(speedY + kTwinGravity);
        if (speedY > kTwinMaxFallSpeed) speedY = kTwinMaxFallSpeed;
        dy = speedY;
    }
    mapPos.y -= dy;

    if (speedY < 0) {
        const engine::Vec2 ul = getMapCellUL();
        if (isSolidCell(ul) || isSolidCell(getMapCellUR())) {
            mapPos.y = (kBottomRow - ul.y) * kCell - h / 2;
            speedY = kTwinHeadBumpSpeed;
        }
        visitSolids([&](const Enemy* object) {
            if (box().intersectsRect(object->box())) {
                mapPos.y = object->mapPos.y - object->getContentSize().height / 2 - h / 2;
                speedY = kTwinHeadBumpSpeed;
            }
            return false;
        });
    }

    const engine::Vec2 dl = getMapCellDL();
    if (isSolidCell(dl) || isSolidCell(getMapCellDR())) mapPos.y = (kBottomRow + 1 - dl.y) * kCell + h / 2;
    visitSolids([&](const Enemy* object) {
        if (box().intersectsRect(object->box())) {
            mapPos.y = object->mapPos.y + object->getContentSize().height / 2 + h / 2;
            airActionUsed = 0;
            hoverFrames = 0;
            speedY = 0;
        }
        return false;
    });

    if (checkLanding()) {
        airActionUsed = 0;
        hoverFrames = 0;
        speedY = 0;
    }
    // The twin in a pit loses the stage, wherever the hero stands.
    if (mapPos.y < kTwinFallOutY) hero->dead(Zandel::kDeathFall);
}

// --- Zdda

void Zdda::initWithMapPoint(const engine::Vec2& point) {
    setPicture("item_zdta.png");
    mapPos = startPos = point;
    startActive();
}

void Zdda::action() {}
void Zdda::contact() {}

void Zdda::stamp() {
    hero->mapPos.y = mapPos.y + getContentSize().height / 2;
    hero->ability = kShieldAbility;
    // The hero flashes into its armour and keeps wearing it.
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : {"zdta2.png", "zdta.png"}) {
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(name)) {
            frames.push_back(frame);
        } else {
            engine::log("%s: the picture \"%s\" is missing", describe().c_str(), name);
        }
    }
    if (!frames.empty())
        hero->runAction(
            engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kArmourFrameSeconds)));
    enemyRemove();
}

// --- Zdmura

void Zdmura::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zdmura.png");
    mapPos = startPos = point;
    active();
    finished = 0;
    finishFrames = 0;
}

void Zdmura::move() {
    if (checkSetLand()) speedY = kZdmuraHopSpeed; // hops in place
}

void Zdmura::fall() { fallWith(*this, kZdmuraGravity, kZdmuraMaxFallSpeed); }

void Zdmura::stopStageMusic() {
    audio().stopBackgroundMusic();
    GameManager::sharedManager()->bgmStarted = 0;
}

void Zdmura::contact() {
    // Running into it beats it just as well; the hero is not hurt.
    state = kDying;
    audio().playEffect(kBeatenSound);
    stopStageMusic();
    stopAllActions();
    unscheduleAllSelectors();
    setFlipY(true);
}

void Zdmura::stamp() {
    Enemy::stamp();
    stopStageMusic();
}

void Zdmura::inActive() {}

void Zdmura::enemyDeathFall() {
    if (finished == 1) {
        if (finishFrames++ >= kLiftDelayFrames) hero->speedY -= kHeroLiftPerFrame;
        // The map's clear area up there ends the stage. Should the hero be carried out of the top
        // of the map without meeting one, the stage ends the same way all the same.
        if (hero->state != Zandel::kStopped &&
            hero->mapPos.y - hero->getContentSize().height / 2 > mapHeight())
            hero->clear(GameManager::kFinalArea);
        return;
    }
    if (mapPos.y < 0) {
        finished = 1;
        if (GameSceneLayer* scene = stage()) {
            scene->jumpInput = 0;
            scene->leftInput = 0;
            scene->rightInput = 0;
            scene->retireInput = 0;
        }
        hero->state = Zandel::kInputFrozen;
        audio().playEffect(kGameClearSound);
        // Recorded now, saved by the scenes that follow. Progress that rises here is newly cleared,
        // as after a clear event: the clear area the hero is carried into then no longer raises
        // it, and without the mark the world map would never walk on to the area after the last.
        GameManager* gm = GameManager::sharedManager();
        const int before = gm->easyMode ? gm->clearStageEasy : gm->clearStage;
        if (gm->easyMode) {
            gm->clearStageEasy = GameManager::kFinalArea;
        } else {
            gm->clearStage = GameManager::kFinalArea;
            gm->clearStageEasy = GameManager::kFinalArea;
        }
        if (GameManager::kFinalArea > before) gm->newlyCleared = 1;
        return;
    }
    if (speedY > kDeathFallCap) speedY = kDeathFallCap;
    speedY = static_cast<float>(speedY + kDeathFallGravity);
    mapPos.y -= speedY;
}

// --- Zdto, Zdti, Zdsima

void Zdto::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zdto.png");
    mapPos = startPos = point;
    active();
}

void Zdto::move() { mapPos.x += dir * kZdtoSpeed; }
void Zdto::inActive() {}

void Zdti::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zdti.png");
    mapPos = startPos = point;
    active();
}

void Zdti::move() {
    mapPos.x += dir * kZdtiSpeed;
    if (checkSetLand()) speedY = kZdtiHopSpeed;
}

void Zdti::fall() { fallWith(*this, kZdtiGravity, kZdtiMaxFallSpeed); }
void Zdti::inActive() {}

void Zdsima::initWithMapPoint(const engine::Vec2& point) {
    setPicture("zdsima.png");
    mapPos = startPos = point;
    fireCount = 0;
    active();
}

void Zdsima::action() {
    Enemy::action();
    if (fireCount == kZdsimaThrowAt) {
        throwFireballs();
        fireCount = 0;
    } else {
        ++fireCount;
    }
}

void Zdsima::active() {
    Enemy::active();
    fireCount = 0;
}

void Zdsima::inActive() {}

void Zdsima::throwFireballs() {
    GameSceneLayer* scene = stage();
    if (!scene || !scene->objects) return;
    for (int direction : {1, -1}) {
        Hinotama* fireball = Hinotama::create();
        if (!fireball) continue; // the base initialisation logged why
        fireball->initWithMapPointAndParam1(mapPos, direction);
        if (fireball->pictureMissing) {
            fireball->discard();
            continue;
        }
        scene->addChild(fireball);
        scene->objects->addObject(fireball);
    }
}

// --- Hint_Blind

void Hint_Blind::initWithMapPoint(const engine::Vec2& point) {
    setPicture("hint_blind.png");
    mapPos = startPos = point;
    active();
    setZOrder(kZHintBlind);
    setVisible(true);
}

void Hint_Blind::action() {}
void Hint_Blind::contact() {}
void Hint_Blind::stamp() {}
void Hint_Blind::checkAndSwitchActive() {}
void Hint_Blind::changeFlip() {}

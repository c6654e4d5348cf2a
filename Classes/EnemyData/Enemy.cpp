/*
 * Runs the life of a stage object frame by frame. While it is alive, loop first settles whether it
 * is awake; a sleeping object goes no further, an awake one moves, is corrected against the
 * terrain and is then tested against the hero, which can end in stamp or contact. Once dying, it
 * only falls until it is below the map and is removed. The steps share mapPos, speedY and dir,
 * where a positive speedY means downwards, and each collision step corrects the move made just
 * before it, so their order matters.
 */
#include "EnemyData/Enemy.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MapCell.h"
#include "Zandel.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr float kCell = mapcell::kSize;
constexpr int kBottomRow = mapcell::kBottomRow;
} // namespace

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

bool Enemy::init() {
    if (!Sprite::init()) return false;
    GameSceneLayer* scene = GameManager::sharedManager()->gameScene;
    // The other methods use hero without a null check, so an object without one must fail here.
    if (!scene || !scene->hero) {
        engine::log("%s: no stage is running, the object is not made", describe().c_str());
        return false;
    }
    tileMap = scene->tileMap;
    terrainLayer = scene->terrainLayer;
    hero = scene->hero;
    state = kAlive;
    isActive = 0;
    speedY = 0;
    dir = 0;
    return true;
}

void Enemy::onExit() {
    activeAction = nullptr;
    // Nothing of a finished stage may run on: no timer or action of an object outlives the scene.
    stopAllActions();
    unscheduleAllSelectors();
    Sprite::onExit();
}

bool Enemy::setPicture(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!frame) {
        engine::log("%s: the picture \"%s\" is missing", describe().c_str(), name.c_str());
        pictureMissing = true;
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

engine::Action* Enemy::loopedAnimation(std::initializer_list<const char*> names, float secondsPerFrame) {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
        if (!frame) {
            engine::log("%s: the picture \"%s\" is missing", describe().c_str(), name);
            pictureMissing = true;
            return nullptr;
        }
        frames.push_back(frame);
    }
    return engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, secondsPerFrame)));
}

void Enemy::discard() {
    stopAllActions();
    unscheduleAllSelectors();
    activeAction = nullptr;
}

// --- creation-time set-up of the classes (nothing by default)

void Enemy::initWithMapPointAndParam1(const engine::Vec2&, int) {}
void Enemy::initWithMapPoint(const engine::Vec2&) {}

void Enemy::startActive() {
    // Both mapPos and startPos must be set by now: the choice reads mapPos, and inActive
    // overwrites it with startPos.
    if (mapPos.x < kStartAwakeX) {
        active();
    } else {
        inActive();
    }
}

// --- the frame

void Enemy::loop() {
    if (state == kGone) return;
    if (state == kDying) {
        enemyDying();
        return;
    }
    checkAndSwitchActive();
    if (!isActive) return;
    action();
    if (checkContact()) {
        // Both sprites were placed by the camera at the end of the last frame: this compares the
        // hero's bottom edge then with the object's centre then.
        float heroBottom = hero->getPositionY() - hero->getContentSize().height / 2;
        if (heroBottom > getPositionY()) {
            stamp();
        } else {
            contact();
        }
    }
    afterContact();
    changeFlip();
}

void Enemy::action() {
    move();
    x_collision();
    fall();
    y_collision();
    if (checkSetLand()) speedY = 0;
}

void Enemy::move() { mapPos.x += dir * kWalkSpeed; }

void Enemy::x_collision() {
    const float w = getContentSize().width;
    if (dir == -1) {
        engine::Vec2 dl = getMapCellDL();
        if (isSolidCell(getMapCellUL()) || isSolidCell(dl)) {
            // Puts the left edge on the wall's right edge: a wall in column 4 gives 5 * kCell plus
            // half the width. Then the object turns round.
            mapPos.x = (dl.x + 1) * kCell + w / 2;
            dir = 1;
        }
        return;
    }
    // A dir of 0 is tested on this side too.
    engine::Vec2 dr = getMapCellDR();
    if (isSolidCell(getMapCellUR()) || isSolidCell(dr)) {
        mapPos.x = dr.x * kCell - w / 2;
        dir = -1;
    }
}

void Enemy::fall() {
    if (!checkSetLand()) {
        // From rest the speed goes 0.6, 1.2 and so on, and meets the cap of 10 on the 17th frame.
        speedY = speedY + kGravity;
        if (speedY > kMaxFallSpeed) speedY = kMaxFallSpeed;
    }
    mapPos.y -= speedY;
}

void Enemy::y_collision() {
    const float h = getContentSize().height;
    if (speedY < 0) {
        engine::Vec2 ul = getMapCellUL();
        if (isSolidCell(ul) || isSolidCell(getMapCellUR())) {
            // The top edge goes to the underside of the ceiling cell, and the small downward speed
            // starts the fall at once.
            mapPos.y = (kBottomRow - ul.y) * kCell - h / 2;
            speedY = kHeadBumpSpeed;
        }
    }
    engine::Vec2 dl = getMapCellDL();
    if (isSolidCell(dl) || isSolidCell(getMapCellDR())) {
        mapPos.y = (kBottomRow + 1 - dl.y) * kCell + h / 2;
        speedY = 0;
    }
}

bool Enemy::checkSetLand() const {
    engine::Vec2 dl = getMapCellDL();
    // Below the bottom row there is no cell to stand on, so the object goes on falling out of the
    // map.
    if (dl.y == kBottomRow) return false;
    engine::Vec2 dr = getMapCellDR();
    if (!isSolidCell({dl.x, dl.y + 1}) && !isSolidCell({dr.x, dr.y + 1})) return false;
    // The exact comparison works because y_collision places a landed object by the same formula:
    // on solid row r both give (kBottomRow + 1 - r) * kCell + h / 2.
    return mapPos.y == getContentSize().height / 2 + (kBottomRow - dl.y) * kCell;
}

// --- the hero

bool Enemy::checkContact() {
    const engine::Rect mine = box();
    const engine::Size hs = hero->getContentSize();
    const engine::Vec2 hp = hero->mapPos;
    // The feet count over the hero's full width, the rest only along the middle. A hero 40 wide at
    // x = 100 touches with its feet from 80 to 120, but higher up only from 97.5 to 102.5.
    const engine::Rect feet(hp.x - hs.width / 2, hp.y - hs.height / 2, hs.width, kFeetHeight);
    const engine::Rect spine(hp.x - kSpineWidth / 2, hp.y - hs.height / 2, kSpineWidth, hs.height);
    return mine.intersectsRect(feet) || mine.intersectsRect(spine);
}

void Enemy::contact() { hero->dead(Zandel::kDeathContact); }

void Enemy::afterContact() {}

void Enemy::stamp() {
    // From the next frame loop runs only enemyDying, so a stamped object can no longer touch the
    // hero.
    state = kDying;
    hero->atackedJump();
    stopAllActions();
    unscheduleAllSelectors();
    setFlipY(true);
}

// --- waking and sleeping

bool Enemy::checkWindowSide() const {
    const float half = engine::Director::getInstance().getWinSize().width * 0.5f;
    const float heroX = hero->mapPos.x;
    // True while the hero is within half a screen plus the margin of either end. Distance to the
    // hero then neither wakes an object nor puts it to sleep.
    return half > heroX - GameSceneLayer::kMapMargin ||
           mapWidth() - half < heroX + GameSceneLayer::kMapMargin;
}

void Enemy::checkAndSwitchActive() {
    const float x = mapPos.x;
    const float heroX = hero->mapPos.x;
    if (isActive) {
        if ((heroX <= x - kSleepDistance || heroX >= x + kSleepDistance) && !checkWindowSide()) inActive();
        const engine::Size s = getContentSize();
        const float y = mapPos.y;
        // Leaving the map puts the object to sleep even where checkWindowSide holds off the
        // distance test.
        if (x + s.width < 0 || x - s.width > mapWidth() || y + s.height < 0 || y - s.height > mapHeight())
            inActive();
        return;
    }
    const float heroMove = hero->moveX;
    // An object at x = 1000 wakes for a hero walking right between 640 and 664, or left between
    // 1432 and 1480. The limits are exclusive, so it does not wake at the very distance that puts
    // it to sleep; a standing hero wakes nothing.
    const bool aheadRight = heroMove > 0 && x - kWakeRightFar < heroX && heroX < x - kWakeRightNear;
    const bool aheadLeft = heroMove < 0 && x + kWakeLeftNear < heroX && heroX < x + kWakeLeftFar;
    if ((aheadRight || aheadLeft) && !checkWindowSide()) active();
}

void Enemy::active() {
    isActive = 1;
    speedY = 0;
    setVisible(true);
    if (activeAction) runAction(activeAction->clone());
    dir = hero->mapPos.x < mapPos.x ? -1 : 1;
}

void Enemy::inActive() {
    isActive = 0;
    // Without this the copy of activeAction started by the next active() would run beside the old
    // one.
    stopAllActions();
    unscheduleAllSelectors();
    setVisible(false);
    mapPos = startPos;
}

// --- dying and leaving

void Enemy::enemyDying() { enemyDeathFall(); }

// Only a dir of -1 shows the picture as drawn; 1 and 0 mirror it.
void Enemy::changeFlip() { setFlipX(dir != -1); }

void Enemy::enemyClearStop() { enemyRemove(); }

void Enemy::enemyDeathFall() {
    if (mapPos.y < 0) {
        enemyRemove();
        return;
    }
    // The cap comes before the addition, so an object stamped while falling at 10 goes on at 7.5
    // and stays there. No cells are tested, so it drops through the ground.
    if (speedY > kDeathFallCap) speedY = kDeathFallCap;
    speedY = speedY + kDeathFallGravity;
    mapPos.y -= speedY;
}

void Enemy::enemyRemove(float) {
    // The state is set first, so a loop call on an object still held elsewhere returns at once.
    // Removal comes last because it may release the object.
    state = kGone;
    removeFromParent(true);
}

// --- cells

float Enemy::mapWidth() const { return tileMap ? tileMap->getContentSize().width : 0; }
float Enemy::mapHeight() const { return tileMap ? tileMap->getContentSize().height : 0; }

engine::Rect Enemy::box() const { return mapcell::boxAround(mapPos, getContentSize()); }

engine::Vec2 Enemy::getMapCellUL() const { return mapcell::upperLeft(mapPos, getContentSize(), mapWidth()); }
engine::Vec2 Enemy::getMapCellDL() const { return mapcell::lowerLeft(mapPos, getContentSize(), mapWidth()); }
engine::Vec2 Enemy::getMapCellUR() const { return mapcell::upperRight(mapPos, getContentSize(), mapWidth()); }
engine::Vec2 Enemy::getMapCellDR() const { return mapcell::lowerRight(mapPos, getContentSize(), mapWidth()); }

bool Enemy::isSolidCell(const engine::Vec2& cell) const {
    // GID 0 is an empty cell; any other tile is solid, and without a terrain layer nothing is.
    return terrainLayer && terrainLayer->tileGIDAt(cell) != 0;
}

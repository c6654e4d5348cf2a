#include "RevZandel.h"

#include "EnemyData/Enemy.h"
#include "MapCell.h"

#include "engine/Actions.h"
#include "engine/Director.h"

namespace {

constexpr float kCell = mapcell::kSize;
constexpr int kBottomRow = mapcell::kBottomRow;
constexpr int kTopRow = 0;

engine::Accelerometer& accelerometer() { return engine::Director::getInstance().getAccelerometer(); }

} // namespace

void RevZandel::onEnter() {
    Zandel::onEnter();
    upsideDown = 0;
    flipping = 0;
    tiltFrames = 0;
    tilt = 0;
    flipAction = engine::RotateBy::create(kFlipSeconds, kFlipDegrees);
    accelerometer().setDelegate(this);
    accelerometer().setInterval(kSampleInterval);
}

void RevZandel::onExitTransitionDidStart() {
    flipAction = nullptr;
    stopReceivingSamples();
    Zandel::onExitTransitionDidStart();
}

void RevZandel::onExit() {
    stopReceivingSamples();
    Zandel::onExit();
}

void RevZandel::stopReceivingSamples() {
    // The next stage is entered before this one starts to leave: its receiver keeps the samples.
    if (!engine::Director::isAlive()) return;
    if (accelerometer().getDelegate() == this) accelerometer().setDelegate(nullptr);
}

void RevZandel::didAccelerate(const engine::Acceleration& sample) { tilt = -sample.y; }

void RevZandel::rotateStopGo(float) { flipping = 0; }

// --- the frame

void RevZandel::loop() {
    if (!scene() || !solidObjects) return;
    countTilt();
    // During the turn-over nothing moves, counts or happens.
    if (flipping == 1) return;
    Zandel::loop();
}

void RevZandel::countTilt() {
    if (upsideDown == 1) {
        if (tilt > kTiltThreshold) {
            ++tiltFrames;
        } else {
            tiltFrames = 0;
        }
    } else if (tilt < -kTiltThreshold) {
        // The count goes on in the air; the turn waits for the first frame the hero stands.
        const int before = tiltFrames++;
        if (before >= kTiltFramesToTurn - 1 && checkSetLand()) turnOver(1);
    } else {
        tiltFrames = 0;
    }
    if (upsideDown == 1 && tiltFrames >= kTiltFramesToTurn && checkSetLand()) turnOver(0);
}

void RevZandel::turnOver(int toUpsideDown) {
    upsideDown = toUpsideDown;
    flipping = 1;
    airActionUsed = 1;
    tiltFrames = 0;
    if (flipAction) runAction(flipAction->clone());
    scheduleOnce(ENGINE_SCHEDULE(RevZandel::rotateStopGo), kFlipControlSeconds);
}

void RevZandel::face(bool left) {
    // Upside down the picture is turned half round, which mirrors it already.
    setFlipX(left != (upsideDown == 1));
}

void RevZandel::fall() {
    const float dy = fallDistance();
    if (upsideDown == 1) {
        mapPos.y += dy;
    } else {
        mapPos.y -= dy;
    }
}

void RevZandel::hitCeilingAndFloor() {
    if (upsideDown == 0) {
        if (speedY < 0) hitCeiling();
        // Solid objects are no floor for this hero.
        putFeetOnFloorTiles();
        return;
    }
    // Upside down the ceiling is the ground ...
    putHeadUnderCeilingTiles();
    const float h = getContentSize().height;
    visitSolids([&](const Enemy* object) {
        if (overlapsObject(box(), object)) {
            airActionUsed = 0;
            hoverFrames = 0;
            mapPos.y = object->mapPos.y - object->getContentSize().height / 2 - h / 2;
            speedY = 0;
        }
        return false;
    });
    // ... and the floor is where the head bumps.
    if (speedY < 0 && putFeetOnFloorTiles()) bumpHead();
}

bool RevZandel::checkSetLand() {
    if (upsideDown == 0) return !feetInBottomRow() && standsOnFloorTile();
    // Upside down: the top edge exactly on the bottom edge of a solid tile.
    const engine::Vec2 ul = getMapCellUL();
    if (ul.y == kTopRow) return false;
    const engine::Vec2 ur = getMapCellUR();
    const float h = getContentSize().height;
    return (isSolidCell({ul.x, ul.y - 1}) || isSolidCell({ur.x, ur.y - 1})) &&
           mapPos.y == (kBottomRow + 1 - ur.y) * kCell - h / 2;
}

void RevZandel::eventCheck() {
    // Upside down the hero falls out at the top; conveyors keep their speed in easy mode too.
    const bool fellOut = upsideDown == 1 ? mapPos.y > kFallOutTopY : mapPos.y < kFallOutY;
    checkEvents(fellOut, false);
}

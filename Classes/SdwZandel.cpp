/*
 * Lets the hero fall and walk through solid cells while a moving darkness covers it, by overriding
 * the collision steps of the plain hero. Each override first looks at `shadow`: without it the
 * plain behaviour runs, otherwise the hero's right edge is compared with the darkness's edge.
 * hitCeilingAndFloor records in `inShadow` whether the hero was covered, and blockRight reads that
 * record to choose where to push the hero back.
 */
#include "SdwZandel.h"

#include "EnemyData/Enemy.h"
#include "GameManager.h"
#include "MapCell.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr float kCell = mapcell::kSize;

} // namespace

void SdwZandel::onEnter() {
    Zandel::onEnter();
    inShadow = 0;
    GameManager* gm = GameManager::sharedManager();
    if (gm->isEasymode() && gm->nowArea->getString() == kHeadStartStage) mapPos.x += kEasyHeadStart;
}

float SdwZandel::darknessEdge() const {
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    // mapPos.x is the object's centre, so half its width is taken off first. With a window 480
    // wide and an object 100 wide at x 50, the edge is 50 - 50 + 2 * 480 = 960.
    return static_cast<float>(shadow->mapPos.x - shadow->getContentSize().width * 0.5 +
                              kDarknessWindows * winWidth);
}

bool SdwZandel::insideDarkness() const { return mapPos.x + getContentSize().width / 2 <= darknessEdge(); }

void SdwZandel::loop() {
    if (!shadow && !noDarknessLogged_) {
        noDarknessLogged_ = true;
        engine::log("SdwZandel: the stage has no darkness; the hero plays as the plain one");
    }
    Zandel::loop();
}

void SdwZandel::blockLeft() {
    if (!shadow || !insideDarkness()) Zandel::blockLeft();
}

void SdwZandel::blockRight() {
    if (!shadow) {
        Zandel::blockRight();
        return;
    }
    if (insideDarkness()) return;
    // A hero that was in the darkness last frame is pushed back to its edge, not to the wall.
    const float w = getContentSize().width;
    const float edge = darknessEdge();
    const engine::Vec2 dr = getMapCellDR();
    if (isSolidCell(getMapCellUR()) || isSolidCell(dr))
        mapPos.x = inShadow == 1 ? edge - w / 2 : dr.x * kCell - w / 2;
    visitSolids([&](const Enemy* object) {
        if (overlapsObject(box(), object))
            mapPos.x =
                inShadow == 1 ? edge - w / 2 : object->mapPos.x - object->getContentSize().width / 2 - w / 2;
        return false;
    });
}

void SdwZandel::hitCeilingAndFloor() {
    if (!shadow) {
        Zandel::hitCeilingAndFloor();
        return;
    }
    if (insideDarkness()) {
        inShadow = 1;
        return;
    }
    if (speedY < 0) hitCeiling();
    inShadow = 0;
    // The half of the hero still in the darkness finds no floor.
    const float w = getContentSize().width;
    const engine::Vec2 dl = getMapCellDL();
    // The right foot needs no such test: insideDarkness was false above, so the hero's right edge
    // is already past the darkness.
    const bool leftFootHolds = isSolidCell(dl) && mapPos.x - w / 2 > darknessEdge();
    if (leftFootHolds || isSolidCell(getMapCellDR())) mapPos.y = standingY(dl.y);
    standOnSolids();
}

void SdwZandel::spinPropeller() {
    if (!shadow) Zandel::spinPropeller();
}

bool SdwZandel::checkSetLand() {
    if (shadow && mapPos.x + getContentSize().width / 2 < darknessEdge()) return false;
    return Zandel::checkSetLand();
}

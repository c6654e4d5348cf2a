#pragma once

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/TMXLayer.h"
#include "engine/TMXTiledMap.h"

#include <initializer_list>
#include <string>

class Zandel;

// The base of every stage object (enemies, traps, lifts, items, goals, scenery). It gives them one
// frame-by-frame protocol: waking and sleeping as the view scrolls, walking, falling and colliding
// with the object terrain, touching the hero, being stamped, dying and leaving. Positions are map
// points (y up, the centre of the picture); the stage loop copies mapPos to the sprite of an awake
// object once a frame.
//
// Every class follows the same creation: create() runs init() (the base initialisation below),
// then the factory calls initWithMapPoint or initWithMapPointAndParam1, which sets the picture,
// mapPos and startPos, the class's own fields, and ends with startActive().
class Enemy : public engine::Sprite {
public:
    // --- tuning, map points per frame
    static constexpr float kWalkSpeed = 1.5f;
    static constexpr double kGravity = 0.6;
    static constexpr float kMaxFallSpeed = 10;
    static constexpr float kHeadBumpSpeed = 1;
    // Dying objects fall at most kDeathFallCap + kDeathFallGravity per frame.
    static constexpr float kDeathFallCap = 7;
    static constexpr double kDeathFallGravity = 0.5;
    // Objects created left of this start awake (the first screen and a little more).
    static constexpr float kStartAwakeX = 698;
    // An awake object this far from the hero falls asleep.
    static constexpr float kSleepDistance = 480;
    // A sleeping object wakes while the hero walks towards it and it lies this far ahead:
    // to the right, 336 to 360 points; to the left, 432 to 480 points.
    static constexpr float kWakeRightNear = 336;
    static constexpr float kWakeRightFar = 360;
    static constexpr float kWakeLeftNear = 432;
    static constexpr float kWakeLeftFar = 480;
    // The hero's two contact strips: its feet (kFeetHeight high) and its spine (kSpineWidth wide).
    static constexpr float kFeetHeight = 5;
    static constexpr float kSpineWidth = 5;

    // The states of `state`.
    static constexpr int kAlive = 0;
    static constexpr int kDying = 1;
    static constexpr int kGone = 2;

    // The base initialisation: the sprite, and the running stage's map, object terrain and hero.
    // Fails (logged) when no stage scene is running.
    bool init() override;
    ~Enemy() override;

    // --- the 19 operations every stage object may override, in this order
    virtual void initWithMapPointAndParam1(const engine::Vec2& point, int param);
    virtual void initWithMapPoint(const engine::Vec2& point);
    virtual void loop();
    virtual void action();
    virtual void move();
    virtual void x_collision();
    virtual void fall();
    virtual void y_collision();
    virtual bool checkContact();
    virtual void contact();
    virtual void afterContact();
    virtual void stamp();
    virtual void checkAndSwitchActive();
    virtual void active();
    virtual void inActive();
    virtual void enemyDying();
    virtual void changeFlip();
    virtual void enemyClearStop();
    virtual void enemyDeathFall();

    // active() left of kStartAwakeX, else inActive(); ends every class's creation-time set-up.
    void startActive();
    // True while the view is pinned at either end of the map.
    bool checkWindowSide() const;
    // True when the object rests exactly on the top edge of a solid cell.
    bool checkSetLand() const;
    // Cells (column, row; row 0 at the top) under the corners of the object's box.
    engine::Vec2 getMapCellUL() const;
    engine::Vec2 getMapCellDL() const;
    engine::Vec2 getMapCellUR() const;
    engine::Vec2 getMapCellDR() const;
    // Gone at once: state 2 and out of the scene. Also a one-shot timer callback.
    void enemyRemove(float dt = 0);

    // Shows the sprite frame `name` of the cache. A missing picture is logged and marks the object,
    // and the factory then leaves it out of the stage. False when it is missing.
    bool setPicture(const std::string& name);
    // A repeating animation of the sprite frames `names`, each shown `secondsPerFrame`; null (and
    // the object marked) when a picture is missing.
    engine::Action* loopedAnimation(std::initializer_list<const char*> names, float secondsPerFrame);
    // Set when a picture the object asked for is missing.
    bool pictureMissing = false;
    // Undoes an object that was made but is not used: its actions and timers stop.
    void discard();

    // The object's box in map points.
    engine::Rect box() const;
    bool isSolidCell(const engine::Vec2& cell) const;

    void onExit() override;

    engine::Vec2 mapPos;
    int state = kAlive;
    // The running stage's; held so that they cannot go before the object does.
    engine::RefPtr<engine::TMXLayer> terrainLayer;
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    int isActive = 0;
    float speedY = 0;
    int dir = 0;
    engine::Vec2 startPos;
    // The hero of the running stage. The hero lets go of the objects it holds when it leaves the
    // scene, so this does not keep a finished stage alive.
    engine::RefPtr<Zandel> hero;
    // Started afresh (a copy) every time the object wakes up.
    engine::RefPtr<engine::Action> activeAction;

protected:
    Enemy();

    float mapWidth() const;
    float mapHeight() const;
};

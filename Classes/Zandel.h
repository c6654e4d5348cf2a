#pragma once

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/TMXLayer.h"
#include "engine/TMXObjectGroup.h"
#include "engine/TMXTiledMap.h"
#include "engine/Value.h"

#include <string>

class Enemy;
class GameSceneLayer;

// The hero. Once a frame the stage loop calls loop(), which reads the stage scene's four input
// flags and moves the hero by fixed steps against the solid tiles of the "collision" layer and the
// solid stage objects, then looks at the map's events. Positions are map points (y up, the centre
// of the picture); the stage loop turns mapPos into the sprite's screen position.
class Zandel : public engine::Sprite {
public:
    // --- tuning, map points per frame unless said otherwise
    static constexpr float kWalkSpeed = 2.5f;
    static constexpr float kJumpSpeed = -8;
    static constexpr float kJetJumpSpeed = -15; // ability 1
    static constexpr float kWeakJumpSpeed = -6; // ability 3
    static constexpr float kDoubleJumpSpeed = -7.5f;
    static constexpr float kPropellerClimb = -2.6f; // before gravity: a steady 2.0 up per frame
    static constexpr double kHoldLift = 0.267;      // taken off the climb while jump is held
    static constexpr double kGravity = 0.6;
    static constexpr float kMaxFallSpeed = 10;
    static constexpr int kSpinHoverFrames = 30;
    static constexpr float kBounceSpeed = -6; // after stamping an object, and the hop of a damage hit
    static constexpr float kHeadBumpSpeed = 1;
    static constexpr int kDamageGraceFrames = 30;
    static constexpr float kDamageBlinkSeconds = 0.5f;
    static constexpr int kDamageBlinks = 5;
    // The view never shows the outer 50 points of a map, and the hero cannot walk into them.
    static constexpr float kLeftBound = 50;
    // Below this the hero has fallen out of the map.
    static constexpr float kFallOutY = 25;
    static constexpr float kDeathDelaySeconds = 0.5f;
    static constexpr float kMissFadeSeconds = 1.0f;
    static constexpr float kWarpFadeSeconds = 0.8f;
    static constexpr float kClearFadeSeconds = 2.0f;
    // The hero's box when its picture is missing: the size of "zd.png".
    static constexpr engine::Size kFallbackSize{20, 25};

    // Death kinds of dead(): 0 is a contact kill (death picture, absorbed by ability 3); any other
    // kind kills without the picture. Falling out of the map uses 2.
    static constexpr int kDeathContact = 0;
    static constexpr int kDeathFall = 2;

    ENGINE_CREATE_FUNC(Zandel)
    bool init() override;
    ~Zandel() override;

    // Takes the picture and the map; called once by the stage scene right after create().
    virtual void initZandel(engine::TMXTiledMap* map);

    // --- the three operations the hero variants override, in this order
    virtual void loop();
    virtual bool checkSetLand();
    virtual void eventCheck();

    // Cells (column, row; row 0 at the top) under the corners of the hero's box.
    engine::Vec2 getMapCellUL() const;
    engine::Vec2 getMapCellUR() const;
    engine::Vec2 getMapCellDL() const;
    engine::Vec2 getMapCellDR() const;

    // type 1: the event's rectangle holds the hero's centre; type 2: it overlaps the hero's box.
    bool checkEventCollision(engine::Dictionary* event, int type) const;
    void dead(int kind);
    // The delayed second half of a death: a timer callback, also callable directly.
    void deadTransition(float dt = 0);
    // Bounces after stamping an object; boundJump is the same without the sound.
    void atackedJump();
    void boundJump();
    // Ends the stage as cleared, raising the progress to `stage`: the clear events, and the final
    // opponent once it has carried the hero out of the top of the map.
    void clear(int stage);

    // The hero's box in map points.
    engine::Rect box() const;
    bool isSolidCell(const engine::Vec2& cell) const;

    void onEnter() override;
    void onExit() override;

    engine::Vec2 mapPos;
    float speedY = 0;
    float moveX = 0;
    int state = 0; // 0 playing, 1 stopped, 2 input frozen
    int ability = 0;
    engine::RefPtr<engine::Array> solidObjects;
    engine::RefPtr<engine::TMXObjectGroup> eventGroup;
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<engine::TMXLayer> collisionLayer;
    int airActionUsed = 0;
    int hoverFrames = 0;
    int jumpHeld = 0;
    engine::RefPtr<engine::Action> spinAction;
    engine::RefPtr<engine::Action> deathAction;
    int invincibleFrames = 0;
    // Set by the darkness object when it is created; read by the shadow variant of the hero.
    engine::RefPtr<Enemy> shadow;

    // The states of `state`.
    static constexpr int kPlaying = 0;
    static constexpr int kStopped = 1;
    static constexpr int kInputFrozen = 2;

protected:
    Zandel();

    // The steps of loop(), in order.
    void walkLeft();
    void walkRight();
    void jump();
    void fall();
    void hitCeiling();
    void standOnFloor();
    void spinPropeller();
    void land();
    void dropGoneSolids();
    void checkRetire();

    // The stage endings; each stops the hero for good.
    void stop();
    void warp(const std::string& stage);
    void retire();

    GameSceneLayer* scene() const;
    float mapWidth() const;
    // Whether the hero's box overlaps the box of a solid object (both in map points).
    static bool overlapsObject(const engine::Rect& heroBox, const Enemy* object);
    // Calls visit(object) for the solid objects in order until it returns true; true if it did.
    template <class Visit>
    bool visitSolids(Visit visit) const;
};

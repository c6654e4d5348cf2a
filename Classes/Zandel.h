#pragma once

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/TMXLayer.h"
#include "engine/TMXObjectGroup.h"
#include "engine/TMXTiledMap.h"
#include "engine/Value.h"

#include <functional>
#include <string>
#include <vector>

class Enemy;
class GameSceneLayer;
enum class AttemptOutcome;
namespace engine {
class Scene;
}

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

    // One event object of the map, read once when the hero takes the map: the scan of every frame
    // then looks up no text and parses no number.
    struct StageEvent {
        enum class Kind { Move, Death, Warp, Clear, Other };
        Kind kind = Kind::Other;
        engine::Rect area; // map points
        int value = 0;     // "move" of a move or death area, "clear" of a clear
        std::string warp;  // the stage a warp leads to
    };
    static StageEvent readEvent(engine::Dictionary* event);

    // type 1: the event's rectangle holds the hero's centre; type 2: it overlaps the hero's box.
    bool checkEventCollision(const StageEvent& event, int type) const;
    void dead(int kind);
    // The delayed second half of a death: a timer callback, also callable directly.
    void deadTransition(float dt = 0);
    // Bounces after stamping an object; boundJump is the same without the sound.
    void atackedJump();
    void boundJump();
    // Ends the stage as cleared, raising the progress to `stage`: the clear events, and the final
    // opponent once it has carried the hero out of the top of the map.
    void clear(int stage);

    // A hero that starts outside the map (a badly made one) has nothing to stand on or run into:
    // the stage runs this instead of loop, and he falls as into a pit.
    void fallOutsideMap();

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
    // The event objects of eventGroup in order, up to the first entry that is not an object.
    std::vector<StageEvent> events;
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<engine::TMXLayer> collisionLayer;
    int airActionUsed = 0;
    int hoverFrames = 0;
    int jumpHeld = 0;
    engine::RefPtr<engine::Action> spinAction;
    engine::RefPtr<engine::Action> deathAction;
    int invincibleFrames = 0;
    // Set by the stage scene when the start lies outside the map.
    int outsideMap = 0;
    // Set by the darkness object when it is created; read by the shadow variant of the hero.
    engine::RefPtr<Enemy> shadow;

    // The states of `state`.
    static constexpr int kPlaying = 0;
    static constexpr int kStopped = 1;
    static constexpr int kInputFrozen = 2;

protected:
    Zandel();

    // The steps of loop(), in order. The hero variants change the virtual ones (or the parts
    // these are made of) and share the rest.
    void walkLeft();
    void walkRight();
    void jump();
    virtual void fall();
    virtual void hitCeilingAndFloor(); // the ceiling while climbing, then the floor
    virtual void spinPropeller();
    void land();
    void dropGoneSolids();
    void checkRetire();

    // --- the parts of the steps
    // Mirrors the picture for a hero facing left.
    virtual void face(bool left);
    // The walls and solid objects that stop a step to the left / right.
    virtual void blockLeft();
    virtual void blockRight();
    // How far the hero falls this frame (map points, downward): gravity, hovering or a take-off.
    float fallDistance();
    void accelerateFall();
    void hitCeiling();
    void standOnFloor();
    // The head against a solid tile above / the feet on a solid tile below: snaps y and says
    // whether it did.
    bool putHeadUnderCeilingTiles();
    bool putFeetOnFloorTiles();
    void standOnSolids();
    void bumpHead();
    // The y at which the hero's feet stand on the top edge of a cell of row `row`.
    float standingY(float row) const;
    // The y at which the hero's head touches the bottom edge of a cell of row `row`.
    float hangingY(float row) const;
    // Undoes the endless propeller spin on landing.
    virtual void stopPropellerSpin();
    // Whether a retire captures the screen for sharing.
    virtual bool capturesRetireScreen() const { return true; }
    // The map's events; a hero below the map (fellOut) dies, and in easy mode (slowConveyors)
    // conveyors to the right carry it more slowly.
    void checkEvents(bool fellOut, bool slowConveyors);
    // The parts of checkSetLand.
    bool feetInBottomRow() const;
    bool standsOnFloorTile() const;
    bool standsOnSolid() const;

    // The stage endings; each stops the hero for good.
    void stop();
    void warp(const std::string& stage);
    void retire();
    // Tells the stage's attempt how it ended.
    void endAttempt(AttemptOutcome outcome, int deathKind = 0);
    // The scene change of a clear or a warp: the theatre may play first.
    void leaveCleared(engine::Scene* transition);

    GameSceneLayer* scene() const;
    float mapWidth() const;
    // Whether the hero's box overlaps the box of a solid object (both in map points).
    static bool overlapsObject(const engine::Rect& heroBox, const Enemy* object);
    // Calls visit(object) for the solid objects in order until it returns true; true if it did.
    bool visitSolids(const std::function<bool(const Enemy*)>& visit) const;
};

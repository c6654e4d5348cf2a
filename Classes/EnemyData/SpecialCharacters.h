#pragma once

#include "EnemyData/Enemy.h"

// Stage objects that each appear in a few stages only and each do one particular thing.

// The hidden block: invisible and not solid until the hero bumps it from below, then shown and
// solid for the rest of the stage.
class Wizbo : public Enemy {
public:
    ENGINE_CREATE_FUNC(Wizbo)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    // The bump test: the block's bottom strip against the top of the hero's head.
    bool checkContact() override;
    void contact() override;
    void stamp() override;
    void active() override;
    void changeFlip() override;

    int shown = 0; // 1 once bumped

protected:
    Wizbo() = default;
};

// The red and white block toggled from below; the sphinx Sfin5 sets up three of them.
class Kouhaku : public Enemy {
public:
    ENGINE_CREATE_FUNC(Kouhaku)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    // The bump test: a strip a little below the block against the top of the hero's head.
    bool checkContact() override;
    void contact() override;
    void stamp() override;

    int colour = 0; // 0 white, 1 red

protected:
    Kouhaku() = default;
};

// The twin: a second hero with its own body that moves by the player's inputs. Stamping it kills
// it; if it falls into a pit the player dies.
class Zandel2 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zandel2)
    void initWithMapPoint(const engine::Vec2& point) override;
    // Always awake: no activation window, and touching it from the side does nothing.
    void loop() override;
    void action() override;
    void onExit() override;

    int jumpHeld = 0;      // the jump input has been held since an earlier frame
    int airActionUsed = 0; // the air spin has been used since the last landing
    int hoverFrames = 0;   // frames left in which the spin holds the twin in the air
    engine::RefPtr<engine::Action> spinAction;

protected:
    Zandel2() = default;

private:
    // Stands on a solid cell, or on a solid object (then put exactly on top of it).
    bool checkLanding();
    // The first of the hero's solid objects whose box overlaps the twin's, or null.
    const Enemy* firstSolidOverlap() const;
    template <class Visit>
    void visitSolids(Visit visit) const;
};

// Stamped, it gives the hero its armour: a lower jump, and one contact death taken as damage.
class Zdda : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdda)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void contact() override;
    void stamp() override;

protected:
    Zdda() = default;
};

// The final opponent: it hops in place, and beating it (from above or from the side) clears the
// game. Once it has fallen off the map the hero is frozen and, after a pause, carried upwards into
// the map's clear area.
class Zdmura : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdmura)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void fall() override;
    void contact() override;
    void stamp() override;
    void inActive() override;
    void enemyDeathFall() override;

    int finished = 0;     // 1 once it has left the map
    int finishFrames = 0; // frames since then

protected:
    Zdmura() = default;

private:
    void stopStageMusic();
};

// A fast runner that never sleeps.
class Zdto : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdto)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void inActive() override;

protected:
    Zdto() = default;
};

// A hopper that never sleeps.
class Zdti : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdti)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void fall() override;
    void inActive() override;

protected:
    Zdti() = default;
};

// A walker that never sleeps and throws a pair of fireballs every 61 frames.
class Zdsima : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdsima)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void active() override;
    void inActive() override;

    int fireCount = 0; // frames since the last throw

protected:
    Zdsima() = default;

private:
    void throwFireballs();
};

// The hint sign: always drawn, never moves, never touches the hero.
class Hint_Blind : public Enemy {
public:
    ENGINE_CREATE_FUNC(Hint_Blind)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void checkAndSwitchActive() override;
    void changeFlip() override;

protected:
    Hint_Blind() = default;
};

#pragma once

#include "EnemyData/Enemy.h"

// Stage objects that make other stage objects while the stage runs (lanterns throwing fireballs, a
// thundercloud dropping lightning, hidden generators of penguins and aliens), and the projectiles
// they make. Their random draws come from the game's Random in a fixed order, so a stage replays
// the same for the same play.

// The base of projectiles: awake from birth, and removed for good, never put to sleep, once it
// leaves the hero's surroundings or the map.
class EnemyShot : public Enemy {
public:
    void loop() override;
    void action() override;
    // The awake half of the activation window: inActive() when far from the hero or off the map.
    void checkInActive();

protected:
    EnemyShot() = default;
};

// The fireball, thrown by the lanterns and by Zdsima: set up with a point and a direction (+1, -1).
// It flies through everything in an arc and kills from every side.
class Hinotama : public EnemyShot {
public:
    ENGINE_CREATE_FUNC(Hinotama)
    void initWithMapPointAndParam1(const engine::Vec2& point, int direction) override;
    void action() override;
    void fall() override;
    bool checkContact() override;
    void stamp() override;

protected:
    Hinotama() = default;
};

// The lightning bolt a thundercloud drops: straight down through everything. It hits only when the
// hero's centre is inside it.
class Kaminari : public EnemyShot {
public:
    ENGINE_CREATE_FUNC(Kaminari)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    bool checkContact() override;
    void stamp() override;

protected:
    Kaminari() = default;
};

// A penguin leaping out of the bottom of the map beside the hero (the point it is given is not
// used) and falling back through everything.
class Tobipen : public EnemyShot {
public:
    ENGINE_CREATE_FUNC(Tobipen)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void fall() override;
    bool checkContact() override;

    float runSpeed = 0;

protected:
    Tobipen() = default;
    // The leap out of the bottom of the map, with the picture of the kind of penguin.
    void leapAtHero(const char* picture);
};

// The mummy penguin: leaps like Tobipen.
class MTobipen : public Tobipen {
public:
    ENGINE_CREATE_FUNC(MTobipen)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    MTobipen() = default;
};

// An alien walker with a random tint; it picks a random direction each time it lands.
class Utyuujin : public EnemyShot {
public:
    ENGINE_CREATE_FUNC(Utyuujin)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override;

    int isAirborne = 0;

protected:
    Utyuujin() = default;
};

// The lantern ghost: floats along and every 61 frames may throw a pair of fireballs.
class Tyoutin : public Enemy {
public:
    ENGINE_CREATE_FUNC(Tyoutin)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void active() override;
    void fire();

    int shotCount = 0;

protected:
    Tyoutin() = default;
    // What every lantern does at set-up once its picture is chosen.
    void placeAt(const engine::Vec2& point);
};

// The mummy lantern: one picture, no animation, the lantern's behaviour.
class MiraTyoutin : public Tyoutin {
public:
    ENGINE_CREATE_FUNC(MiraTyoutin)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    MiraTyoutin() = default;
};

// The thundercloud: follows the hero and, while the hero is under it, may drop lightning every
// 31 frames. It cannot be stamped.
class Raigumo : public Enemy {
public:
    ENGINE_CREATE_FUNC(Raigumo)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void active() override;
    void changeFlip() override;
    void stamp() override;
    void lightningAtack();

    int shotCount = 0;

protected:
    Raigumo() = default;
};

// The hidden generator of leaping penguins. Once awake it never sleeps and cannot be touched.
class PenginGen : public Enemy {
public:
    ENGINE_CREATE_FUNC(PenginGen)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override;
    void contact() override;
    void changeFlip() override;
    void active() override;
    void inActive() override;
    // Sends one penguin of the generator's kind.
    virtual void penginCreate();

    int shotCount = 0;

protected:
    PenginGen() = default;
};

// The generator of leaping mummy penguins.
class MPengen : public PenginGen {
public:
    ENGINE_CREATE_FUNC(MPengen)
    void penginCreate() override;

protected:
    MPengen() = default;
};

// The hidden generator of aliens; it sleeps and wakes like any stage object.
class UtyuGen : public Enemy {
public:
    ENGINE_CREATE_FUNC(UtyuGen)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override;
    void contact() override;
    void changeFlip() override;
    void active() override;

    int shotCount = 0;

protected:
    UtyuGen() = default;
};

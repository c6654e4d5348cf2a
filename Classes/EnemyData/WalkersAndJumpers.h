#pragma once

#include "EnemyData/Enemy.h"

// The ordinary enemies: creatures that walk, hop or fly towards the hero once they wake up. Each is
// a thin override of Enemy: what is not overridden here is the common behaviour (the activation
// window, walking and falling against the object terrain, the contact box, dying upside down).
// Classes whose stamp() calls contact() kill the hero even when landed on.

// --- walkers

// The basic walker; squashed flat when stamped, and gone a second later.
class Kuri : public Enemy {
public:
    ENGINE_CREATE_FUNC(Kuri)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override;
    // A squashed walker lies where it was until it is removed.
    void enemyDying() override {}

protected:
    Kuri() = default;
    // The hero bounces off and the walker shows itself squashed.
    void squash();
};

// A walker with a random tint that dashes while the hero is just ahead of it.
class Kuri2 : public Kuri {
public:
    ENGINE_CREATE_FUNC(Kuri2)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;

    int dashFactor = 0;

protected:
    Kuri2() = default;
};

// A walker that gets up again after being stamped and then rushes at the hero.
class Kuri3 : public Kuri {
public:
    static constexpr int kWalking = 0;
    static constexpr int kSquashed = 1;
    static constexpr int kRushing = 2;

    ENGINE_CREATE_FUNC(Kuri3)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void contact() override;
    void inActive() override;
    void stamp() override;

    int kuriMode = kWalking;
    int reviveCount = 0;

protected:
    Kuri3() = default;
};

// A mummy walker that turns back at ledges; the hero bounces off it unharmed.
class Kuri4 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Kuri4)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override;
    void action() override;

protected:
    Kuri4() = default;
};

// A spiny walker: deadly from above too.
class Harimogu : public Enemy {
public:
    ENGINE_CREATE_FUNC(Harimogu)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override { contact(); }

protected:
    Harimogu() = default;
};

// The fast walker.
class Ino : public Enemy {
public:
    ENGINE_CREATE_FUNC(Ino)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;

protected:
    Ino() = default;
};

// A walker the hero bounces off unharmed. It walks at the common pace, so it keeps the common move.
class Sura : public Enemy {
public:
    ENGINE_CREATE_FUNC(Sura)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override;

protected:
    Sura() = default;
};

// A spiny walker that speeds up while the hero is at its height and turns back at ledges.
class Harisura : public Enemy {
public:
    ENGINE_CREATE_FUNC(Harisura)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void move() override;
    void stamp() override { contact(); }

    float walkSpeed = 0;

protected:
    Harisura() = default;
};

// A small walker, deadly from above.
class Nomi : public Enemy {
public:
    ENGINE_CREATE_FUNC(Nomi)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override { contact(); }

protected:
    Nomi() = default;
};

// A grass tuft that kills on touch. It stays put but still falls and is pushed out of walls.
class Kusa : public Enemy {
public:
    ENGINE_CREATE_FUNC(Kusa)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override {}
    void stamp() override { contact(); }

protected:
    Kusa() = default;
};

// --- fliers (no gravity, no tiles: they fly through walls)

// A bird flying straight, with a hit box trimmed to its body.
class Suzume : public Enemy {
public:
    ENGINE_CREATE_FUNC(Suzume)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    bool checkContact() override;

    // The wave flight of the subclasses.
    float bobSpeed = 0;
    int bobDir = 0;

protected:
    Suzume() = default;
};

// A bird flying in waves around its start height, diving first.
class Suzume2 : public Suzume {
public:
    ENGINE_CREATE_FUNC(Suzume2)
    void action() override;
    void active() override;

protected:
    Suzume2() = default;
};

// A flier in waves, deadly from above.
class Zaurusu : public Suzume2 {
public:
    ENGINE_CREATE_FUNC(Zaurusu)
    void initWithMapPoint(const engine::Vec2& point) override;
    void stamp() override { contact(); }

protected:
    Zaurusu() = default;
};

// A will-o'-wisp flying straight, deadly from above.
class Hitodama : public Enemy {
public:
    ENGINE_CREATE_FUNC(Hitodama)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override { contact(); }

protected:
    Hitodama() = default;
};

// A bee flying straight. Stamped, it falls out of the map and then sleeps at its start again.
class Hati : public Enemy {
public:
    ENGINE_CREATE_FUNC(Hati)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void enemyDeathFall() override;

    // The wave flight of the subclass.
    float bobSpeed = 0;
    int bobDir = 0;

protected:
    Hati() = default;
};

// A bee flying in waves; comes back like the plain bee.
class Hati2 : public Hati {
public:
    ENGINE_CREATE_FUNC(Hati2)
    void action() override;
    void active() override;

protected:
    Hati2() = default;
};

// A fast bee that paints the blind overlay along its way; comes back like the plain bee.
class PenkiHati : public Enemy {
public:
    ENGINE_CREATE_FUNC(PenkiHati)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override;
    void enemyDeathFall() override;

protected:
    PenkiHati() = default;
};

// --- hoppers

// A walker that hops whenever it lands; the side it faces is left out of its hit box.
class Pengin : public Enemy {
public:
    ENGINE_CREATE_FUNC(Pengin)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void fall() override;
    bool checkContact() override;

protected:
    Pengin() = default;
};

class Karakasa : public Pengin {
public:
    ENGINE_CREATE_FUNC(Karakasa)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    Karakasa() = default;
};

class MiraPengin : public Pengin {
public:
    ENGINE_CREATE_FUNC(MiraPengin)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    MiraPengin() = default;
};

// --- leapers from below the floor. Both sit in the bottom row whatever height the map gives
// them; that height sets how high they leap.

// A cat that leaps up once the hero comes near, and is gone when it has fallen back.
class Kuroneko : public Enemy {
public:
    static constexpr int kWaiting = 0;
    static constexpr int kLaunching = 1;
    static constexpr int kInTheAir = 2;

    ENGINE_CREATE_FUNC(Kuroneko)
    void initWithMapPoint(const engine::Vec2& point) override;
    void active() override;
    void action() override;
    void stamp() override { contact(); }

    int leapMode = kWaiting;
    float leapSpeed = 0;

protected:
    Kuroneko() = default;
};

// A fire bubble that leaps up out of the floor again and again, head first.
class Babble : public Enemy {
public:
    static constexpr int kWaiting = 0;
    static constexpr int kLaunching = 1;
    static constexpr int kInTheAir = 2;

    ENGINE_CREATE_FUNC(Babble)
    void initWithMapPoint(const engine::Vec2& point) override;
    void active() override;
    void action() override;
    void fall() override;
    void stamp() override { contact(); }

    int leapMode = kWaiting;
    float leapSpeed = 0;
    int leapTimer = 0;

protected:
    Babble() = default;
};

// --- the shy ghost: it shows itself and chases only while the hero has its back to it.

class Suteresa : public Enemy {
public:
    static constexpr int kHidden = 0;
    static constexpr int kChasing = 1;
    static constexpr int kFading = 2;

    ENGINE_CREATE_FUNC(Suteresa)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void active() override;
    void stamp() override { contact(); }
    void contact() override;
    // Timer callbacks: the fade-in has ended (it chases), the fade-out has begun (it hides).
    void change1(float dt);
    void change0(float dt);

    int ghostMode = kHidden;

protected:
    Suteresa() = default;
};

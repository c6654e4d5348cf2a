#pragma once

#include "EnemyData/Enemy.h"

// Things that hang still until the hero comes under them and then drop straight down, faster and
// faster, through everything, until they have left the map: apples, spikes, dolls, clouds, signs,
// blocks, a mirror, and a floor that gives way.

// The falling apple ("fallringo") and the base of the family. Landing on it from above is
// harmless; any other touch kills, hanging or falling.
class FallEnemy : public Enemy {
public:
    ENGINE_CREATE_FUNC(FallEnemy)
    void initWithMapPoint(const engine::Vec2& point) override;
    void active() override;
    void action() override;
    void fall() override;
    void stamp() override;

    // 0 hanging (armed), 1 triggered (for Harimove: shaking).
    int isFalling = 0;

protected:
    FallEnemy() = default;

    // Picture, mapPos and startPos, then awake or asleep by position; the shared set-up of the
    // one-picture traps.
    void setUpAt(const engine::Vec2& point, const char* picture);
    // Whether the hero is close enough to the apple's columns to set it off.
    bool heroUnderneath() const;
    // Freezes the trap where it is and lets it go from the next frame on.
    void trigger();
    // The drop of a set-off trap: fall(), and gone for good once below the map.
    void dropAndLeave();
    // speedY grows by `gravity` up to the common cap; the trap falls through tiles.
    void fallBy(double gravity);
    // True when the hero's centre is nearer than the two half widths (stones, the mirror).
    bool roundContact() const;
};

// A spike that drops, drawn behind the other objects.
class Hari : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Hari)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    Hari() = default;
};

// A spike that only trembles, two points to either side, once the hero's centre is under it.
class Harimove : public Hari {
public:
    ENGINE_CREATE_FUNC(Harimove)
    void action() override;

protected:
    Harimove() = default;
};

// A doll that drops as soon as the hero comes within its own width on either side.
class Kokesi : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Kokesi)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;

protected:
    Kokesi() = default;
};

class MiraKokesi : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(MiraKokesi)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    MiraKokesi() = default;
};

// The apple that looks like the falling one but never drops and never hurts.
class Ringo : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Ringo)
    void action() override;
    void contact() override;

protected:
    Ringo() = default;
};

// A floor piece that gives way once the hero touches it, and stays when the stage is cleared.
// "param1" picks the picture: 1 or 3.
class Yuka : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Yuka)
    void initWithMapPointAndParam1(const engine::Vec2& point, int param) override;
    void action() override;
    void fall() override;
    void stamp() override;
    void contact() override;
    void enemyClearStop() override;

protected:
    Yuka() = default;
};

class Cloud : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Cloud)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    Cloud() = default;
};

// An invisible mirror in front of everything; when the hero reaches it, it shows itself, turns the
// banner into its cracked picture and drops slowly.
class Mirror : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Mirror)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void active() override;
    void fall() override;
    bool checkContact() override;

protected:
    Mirror() = default;

private:
    void crackBanner();
};

class Tyuui : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Tyuui)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    Tyuui() = default;
};

// A drop trap hidden behind the map's tiles, falling slower than the others.
class Tyupa : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(Tyupa)
    void initWithMapPoint(const engine::Vec2& point) override;
    void fall() override;

protected:
    Tyupa() = default;
};

class BlackFall : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(BlackFall)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    BlackFall() = default;
};

class FallPira : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(FallPira)
    void initWithMapPoint(const engine::Vec2& point) override;

protected:
    FallPira() = default;
};

// A round stone that drops; it touches the hero only within its radius.
class FallStone2 : public FallEnemy {
public:
    ENGINE_CREATE_FUNC(FallStone2)
    void initWithMapPoint(const engine::Vec2& point) override;
    bool checkContact() override;

protected:
    FallStone2() = default;
};

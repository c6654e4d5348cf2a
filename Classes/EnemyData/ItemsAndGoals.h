#pragma once

#include "EnemyData/Enemy.h"

#include "engine/Touch.h"

// The stage objects that help the hero or end a stage: the power-ups, the mushroom, the goal, the
// false goal with the double it leaves behind, and the spike of the "?" block.

// The base of the power-ups and of the goal: it floats where it was placed, and landing on it is
// the same as running into it.
class Item : public Enemy {
public:
    void action() override;
    // Plays the pick-up sound and takes the item away at once.
    void contact() override;
    void stamp() override;

protected:
    Item() = default;
};

// Gives the jet jump.
class ItemJet : public Item {
public:
    ENGINE_CREATE_FUNC(ItemJet)
    void initWithMapPoint(const engine::Vec2& point) override;
    void contact() override;

protected:
    ItemJet() = default;
};

// Gives the double jump.
class ItemDouble : public Item {
public:
    ENGINE_CREATE_FUNC(ItemDouble)
    void initWithMapPoint(const engine::Vec2& point) override;
    void contact() override;

protected:
    ItemDouble() = default;
};

// A double-jump item stuck where the hero cannot reach it: the first hard shake of the phone pushes
// it half a cell to the right, and it falls on under gravity without ever walking.
class ItemDouble2 : public ItemDouble, public engine::AccelerometerDelegate {
public:
    ENGINE_CREATE_FUNC(ItemDouble2)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void didAccelerate(const engine::Acceleration& sample) override;
    void onExitTransitionDidStart() override;

    int shaken = 0; // 1 once a shake has pushed it

protected:
    ItemDouble2() = default;
};

// The mushroom: the hero grows into the big pictures.
class ItemKinoko : public Item {
public:
    ENGINE_CREATE_FUNC(ItemKinoko)
    void initWithMapPoint(const engine::Vec2& point) override;
    void contact() override;

protected:
    ItemKinoko() = default;
};

// Gives the propeller.
class ItemPropera : public Item {
public:
    ENGINE_CREATE_FUNC(ItemPropera)
    void initWithMapPoint(const engine::Vec2& point) override;
    void contact() override;

protected:
    ItemPropera() = default;
};

// The goal: touched from the side or sunk into, it freezes the hero, clears the other objects away
// and, after a short cheer, walks the hero right into the map's clear area.
class Zangoal : public Item {
public:
    ENGINE_CREATE_FUNC(Zangoal)
    // The parameter is not used.
    void initWithMapPointAndParam1(const engine::Vec2& point, int param) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void enemyClearStop() override;

    int reached = 0;
    int frameCount = 0; // frames since it was touched

protected:
    Zangoal() = default;
};

// The false goal: it plays the clear, then after a long silence leaves a Zan beside it and gives
// the player control back.
class Zangoal2 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zangoal2)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void enemyClearStop() override;

    int reached = 0;
    int frameCount = 0; // frames since it was touched

protected:
    Zangoal2() = default;
};

// The golden double of the hero that the false goal leaves: it drops to the ground, and only a hero
// coming down on it wins the stage. It never sleeps.
class Zan : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zan)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void inActive() override;

    int reached = 0;    // 1 once it was stamped
    int frameCount = 0; // frames since then

protected:
    Zan() = default;
};

// The spike hidden in a "?" block: a hero jumping up into the cell below the block makes it shoot
// down out of the block, and out it stays.
class Hatena : public Enemy {
public:
    ENGINE_CREATE_FUNC(Hatena)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void stamp() override;
    void inActive() override;

    // The phases of `phase`.
    static constexpr int kHidden = 0;
    static constexpr int kShooting = 1;
    static constexpr int kOut = 2;
    int phase = kHidden;

protected:
    Hatena() = default;
};

#pragma once

#include "EnemyData/Enemy.h"

// The base of projectiles.
class EnemyShot : public Enemy {
protected:
    EnemyShot() = default;
};

// The fireball, thrown by the lanterns and by Zdsima: set up with a point and a direction (+1, -1).
class Hinotama : public EnemyShot {
public:
    ENGINE_CREATE_FUNC(Hinotama)
    void initWithMapPointAndParam1(const engine::Vec2& point, int direction) override;

protected:
    Hinotama() = default;
};

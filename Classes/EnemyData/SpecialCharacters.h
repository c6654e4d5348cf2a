#pragma once

#include "EnemyData/Enemy.h"

// The red and white block toggled from below; the sphinx Sfin5 sets up three of them.
class Kouhaku : public Enemy {
public:
    ENGINE_CREATE_FUNC(Kouhaku)
    void initWithMapPoint(const engine::Vec2& point) override;

    int colour = 0; // 0 white, 1 red

protected:
    Kouhaku() = default;
};

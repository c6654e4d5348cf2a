#include "EnemyData/ShootersAndSpawners.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> shooterAndSpawnerClasses() { return {}; }

void Hinotama::initWithMapPointAndParam1(const engine::Vec2& point, int direction) {
    (void)point;
    (void)direction;
}

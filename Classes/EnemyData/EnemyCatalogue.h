#pragma once

#include "engine/Types.h"

#include <span>

class Enemy;

// What each family of stage objects tells the factory: the map names it has classes for. The
// factory's name table says how each is set up after create() (GetEnemy.cpp).
struct EnemyClass {
    const char* name;
    Enemy* (*create)();
    // The set-up of a class that takes "param1" as a float (the factory's table says which).
    void (*setUpWithFloat)(Enemy* enemy, const engine::Vec2& point, float param) = nullptr;
};

// One list per family, each defined in its family's file.
std::span<const EnemyClass> walkerAndJumperClasses();
std::span<const EnemyClass> fallingTrapClasses();
std::span<const EnemyClass> shooterAndSpawnerClasses();
std::span<const EnemyClass> stoneAndSceneryClasses();
std::span<const EnemyClass> liftClasses();
std::span<const EnemyClass> itemAndGoalClasses();
std::span<const EnemyClass> specialCharacterClasses();

// The create() of class T as a catalogue entry.
template <class T>
Enemy* createEnemy() {
    return T::create();
}

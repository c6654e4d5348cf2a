#include "EnemyData/FallingTraps.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> fallingTrapClasses() { return {}; }

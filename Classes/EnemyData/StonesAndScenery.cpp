#include "EnemyData/StonesAndScenery.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> stoneAndSceneryClasses() { return {}; }

#include "EnemyData/WalkersAndJumpers.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> walkerAndJumperClasses() { return {}; }

#include "EnemyData/ItemsAndGoals.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> itemAndGoalClasses() { return {}; }

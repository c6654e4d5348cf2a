#include "EnemyData/Lifts.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> liftClasses() { return {}; }

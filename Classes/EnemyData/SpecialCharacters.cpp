#include "EnemyData/SpecialCharacters.h"

#include "EnemyData/EnemyCatalogue.h"

std::span<const EnemyClass> specialCharacterClasses() { return {}; }

void Kouhaku::initWithMapPoint(const engine::Vec2& point) { (void)point; }

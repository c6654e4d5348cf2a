#include "EnemyData/GetEnemy.h"

#include "EnemyData/Enemy.h"

#include "engine/Log.h"

#include <cstdlib>

namespace {

GetEnemy::Maker& testMaker() {
    static GetEnemy::Maker maker;
    return maker;
}

} // namespace

void GetEnemy::setMakerForTests(Maker maker) { testMaker() = std::move(maker); }

bool GetEnemy::knowsName(const std::string& name) {
    (void)name;
    return false; // the catalogue is empty until the stage objects are built
}

int GetEnemy::intParam(const std::string& param) { return std::atoi(param.c_str()); }

float GetEnemy::floatParam(const std::string& param) { return static_cast<float>(std::atof(param.c_str())); }

Enemy* GetEnemy::getEnemyData(const std::string& name, const engine::Vec2& point, const std::string& param) {
    if (testMaker()) return testMaker()(name, point, param);

    // No object class is in the catalogue yet: every name is a map error for now.
    engine::logAssertFailed("----NoEnemy!!----");
    engine::log("%s function:%s line:%d", "EnemyData", "getEnemyData", __LINE__);
    engine::log("GetEnemy: no stage object is called \"%s\"; it is left out", name.c_str());
    return nullptr;
}

/*
 * Turns a map object's name, point and "param1" text into a stage object that is ready to run. Two
 * tables are joined by name: kNames says which set-up call the object gets, and the family lists
 * supply create(). A name has to be in both, and knowsName() and kinds() answer from the same
 * join. getEnemyData() works in a fixed order: look up, create, set up, check the picture. A maker
 * installed for tests replaces that whole path.
 */
#include "EnemyData/GetEnemy.h"

#include "EnemyData/Enemy.h"
#include "EnemyData/EnemyCatalogue.h"

#include "engine/Log.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// How the factory sets an object up after create().
enum class SetUp {
    Point,      // initWithMapPoint
    PointInt,   // initWithMapPointAndParam1 with "param1" as an integer
    PointFloat, // the class's own set-up with "param1" as a float
    None,       // the class places itself
};

// The row holds no class, so a name can be listed here while no family builds it; getEnemyData()
// reports that case separately from an unknown name.
struct NameRow {
    const char* name;
    SetUp setUp;
};

// Every name a stage map may give an object of its "enemy" group.
constexpr std::array kNames = {
    NameRow{"kuri", SetUp::Point},          NameRow{"kuri2", SetUp::Point},
    NameRow{"kuri3", SetUp::Point},         NameRow{"kuri4", SetUp::Point},
    NameRow{"harimogu", SetUp::Point},      NameRow{"ino", SetUp::Point},
    NameRow{"sura", SetUp::Point},          NameRow{"harisura", SetUp::Point},
    NameRow{"suzume", SetUp::Point},        NameRow{"suzume2", SetUp::Point},
    NameRow{"zaurusu", SetUp::Point},       NameRow{"kuroneko", SetUp::Point},
    NameRow{"babble", SetUp::Point},        NameRow{"nomi", SetUp::Point},
    NameRow{"kusa", SetUp::Point},          NameRow{"hati", SetUp::Point},
    NameRow{"hati2", SetUp::Point},         NameRow{"penkihati", SetUp::Point},
    NameRow{"pengin", SetUp::Point},        NameRow{"karakasa", SetUp::Point},
    NameRow{"miira_pengin", SetUp::Point},  NameRow{"hitodama", SetUp::Point},
    NameRow{"suteresa", SetUp::Point},      NameRow{"fallringo", SetUp::Point},
    NameRow{"hari", SetUp::Point},          NameRow{"harimove", SetUp::Point},
    NameRow{"kokesi", SetUp::Point},        NameRow{"miira_kokesi", SetUp::Point},
    NameRow{"ringo", SetUp::Point},         NameRow{"yuka", SetUp::PointInt},
    NameRow{"cloud", SetUp::Point},         NameRow{"mirror", SetUp::Point},
    NameRow{"tyuui", SetUp::Point},         NameRow{"tyupa", SetUp::Point},
    NameRow{"blackfall", SetUp::Point},     NameRow{"fall_pira", SetUp::Point},
    NameRow{"fallstone2", SetUp::Point},    NameRow{"tyoutin", SetUp::Point},
    NameRow{"miira_tyoutin", SetUp::Point}, NameRow{"raigumo", SetUp::Point},
    NameRow{"pengingen", SetUp::Point},     NameRow{"mpengen", SetUp::Point},
    NameRow{"utyugen", SetUp::Point},       NameRow{"stone", SetUp::PointInt},
    NameRow{"bigstone", SetUp::Point},      NameRow{"fallstone", SetUp::PointInt},
    NameRow{"downwall", SetUp::None},       NameRow{"tree", SetUp::Point},
    NameRow{"hekiga", SetUp::Point},        NameRow{"zdrock", SetUp::Point},
    NameRow{"shadow", SetUp::PointFloat},   NameRow{"sfin1", SetUp::Point},
    NameRow{"sfin2", SetUp::Point},         NameRow{"sfin3", SetUp::Point},
    NameRow{"sfin5", SetUp::Point},         NameRow{"flashgen", SetUp::Point},
    NameRow{"liftx", SetUp::PointInt},      NameRow{"liftx2", SetUp::PointInt},
    NameRow{"easylift", SetUp::PointInt},   NameRow{"tliftcon", SetUp::Point},
    NameRow{"item_jet", SetUp::Point},      NameRow{"item_double", SetUp::Point},
    NameRow{"item_double2", SetUp::Point},  NameRow{"kinoko", SetUp::Point},
    NameRow{"item_propera", SetUp::Point},  NameRow{"hatena", SetUp::Point},
    NameRow{"zangoal", SetUp::PointInt},    NameRow{"zangoal2", SetUp::Point},
    NameRow{"wizbo", SetUp::Point},         NameRow{"kouhaku", SetUp::Point},
    NameRow{"zandel2", SetUp::Point},       NameRow{"zdda", SetUp::Point},
    NameRow{"zdmura", SetUp::Point},        NameRow{"zdto", SetUp::Point},
    NameRow{"zdti", SetUp::Point},          NameRow{"zdsima", SetUp::Point},
    NameRow{"hint_blind", SetUp::Point},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(kNames.size() == 77);

// Compares whole names by content, case included: "Yuka" does not find "yuka". If a name were
// listed twice, the first row would win.
const NameRow* rowFor(std::string_view name) {
    for (const NameRow& row : kNames)
        if (name == row.name) return &row;
    return nullptr;
}

// The class a family has built for a map name, or null.
const EnemyClass* classFor(std::string_view name) {
    // Families are asked in this order and the first match wins. The returned pointer refers to
    // the family's own list, so that list has to outlive the call, as a function's static array
    // does.
    for (auto family : {walkerAndJumperClasses, fallingTrapClasses, shooterAndSpawnerClasses,
                        stoneAndSceneryClasses, liftClasses, itemAndGoalClasses, specialCharacterClasses})
        for (const EnemyClass& c : family())
            if (name == c.name) return &c;
    return nullptr;
}

// Being a local static, the maker is built on first use, whatever the order in which other globals
// start. It begins empty, which counts as false in getEnemyData().
GetEnemy::Maker& testMaker() {
    static GetEnemy::Maker maker;
    return maker;
}

// The caller passes its own __LINE__, so the log points at the failed look-up and not at this
// helper.
void logNoEnemy(int line) {
    engine::logAssertFailed("----NoEnemy!!----");
    engine::log("%s function:%s line:%d", "EnemyData", "getEnemyData", line);
}

} // namespace

void GetEnemy::setMakerForTests(Maker maker) { testMaker() = std::move(maker); }

bool GetEnemy::knowsName(const std::string& name) { return rowFor(name) && classFor(name); }

std::vector<GetEnemy::Kind> GetEnemy::kinds() {
    std::vector<Kind> out;
    for (const NameRow& row : kNames) {
        // Listed names without a class are skipped, so the result can be shorter than kNames.
        if (!classFor(row.name)) continue;
        // Point and None both end as Param::None, since neither set-up reads "param1".
        const Param param = row.setUp == SetUp::PointInt     ? Param::Int
                            : row.setUp == SetUp::PointFloat ? Param::Float
                                                             : Param::None;
        out.push_back({row.name, param});
    }
    return out;
}

// "3" gives 3, which makes a "yuka" take yuka3.png; "12a" gives 12, and an empty text gives 0.
int GetEnemy::intParam(const std::string& param) { return std::atoi(param.c_str()); }

float GetEnemy::floatParam(const std::string& param) { return static_cast<float>(std::atof(param.c_str())); }

Enemy* GetEnemy::getEnemyData(const std::string& name, const engine::Vec2& point, const std::string& param) {
    // The maker's result goes back as it is, null included, without the name look-up or the
    // picture check.
    if (testMaker()) return testMaker()(name, point, param);

    const NameRow* row = rowFor(name);
    // A class is only looked for when there is a row, so past the check below both pointers are
    // set.
    const EnemyClass* made = row ? classFor(name) : nullptr;
    if (!made) {
        logNoEnemy(__LINE__);
        // Both messages take the name as their single argument, so either can be chosen here.
        engine::log(row ? "GetEnemy: \"%s\" has no class in this build; it is left out"
                        : "GetEnemy: no stage object is called \"%s\"; it is left out",
                    name.c_str());
        return nullptr;
    }
    Enemy* enemy = made->create();
    if (!enemy) return nullptr; // the base initialisation logged why
    switch (row->setUp) {
    case SetUp::Point:
        enemy->initWithMapPoint(point);
        break;
    case SetUp::PointInt:
        enemy->initWithMapPointAndParam1(point, intParam(param));
        break;
    case SetUp::PointFloat:
        // The catalogue entry's function defaults to null, hence the test; without one the object
        // stays as create() left it.
        if (made->setUpWithFloat) made->setUpWithFloat(enemy, point, floatParam(param));
        break;
    case SetUp::None:
        break;
    }
    // This has to follow the set-up, because the picture is chosen there and not in create().
    if (enemy->pictureMissing) {
        engine::log("GetEnemy: \"%s\" at (%g, %g) has no picture; it is left out", name.c_str(), point.x,
                    point.y);
        enemy->discard();
        return nullptr;
    }
    return enemy;
}

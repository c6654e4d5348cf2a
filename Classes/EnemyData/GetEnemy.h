#pragma once

#include "engine/Types.h"

#include <functional>
#include <string>
#include <vector>

class Enemy;

// The factory of stage objects: a map object's name stands for one class, which it creates at the
// object's map point with the object's "param1" text.
class GetEnemy {
public:
    // The new object, autoreleased (the caller must hold it), or null when the name is unknown
    // (logged as a failed assertion) or the object cannot be made.
    static Enemy* getEnemyData(const std::string& name, const engine::Vec2& point, const std::string& param);

    // Whether the catalogue has a class for this map name (the stage checker asks).
    static bool knowsName(const std::string& name);

    // How a kind reads "param1": not at all, as an integer, or as a number.
    enum class Param { None, Int, Float };
    struct Kind {
        std::string name;
        Param param;
    };
    // Every name the catalogue has a class for, in the name table's order (the stage editor's
    // templates are made from it).
    static std::vector<Kind> kinds();
    // "param1" as an integer: an optional sign and the leading digits; 0 without any.
    static int intParam(const std::string& param);
    // "param1" as a number; 0 when it does not start with one.
    static float floatParam(const std::string& param);

    // Lets tests stand in their own objects for names; an empty function restores the catalogue.
    using Maker =
        std::function<Enemy*(const std::string& name, const engine::Vec2& point, const std::string& param)>;
    static void setMakerForTests(Maker maker);
};

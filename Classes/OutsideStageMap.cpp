#include "OutsideStageMap.h"

#include "GameSceneLayer.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <filesystem>

namespace {

struct Current {
    std::string path;
    std::string stage;
};

Current& current() {
    static Current c;
    return c;
}

// The map property that names the stage a map is played as.
constexpr const char* kStageProperty = "STAGE";

} // namespace

bool OutsideStageMap::use(const std::string& given, std::string& why) {
    // The file is the author's wherever it lies, named as from the directory the host started in.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(given, ec).lexically_normal().string();
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(path, engine::TMXFileScope::Anywhere);
    if (!map) {
        why = given + ": the map does not load (the line above says why)";
        return false;
    }
    engine::String* named = map->propertyNamed(kStageProperty);
    std::string stage = named && !named->getString().empty() ? named->getString() : kCustomStage;
    // It is a stage name like any other: the HUD shows it and warps may name it.
    if (!engine::FileUtils::isSafeRelativeName(stage + ".tmx")) {
        why = given + ": the STAGE property \"" + stage + "\" is not a stage name";
        return false;
    }
    why = GameSceneLayer::mapRefusal(map);
    if (!why.empty()) {
        why = given + ": " + why;
        return false;
    }
    current() = {path, stage};
    return true;
}

void OutsideStageMap::stopUsing() { current() = {}; }

bool OutsideStageMap::isUsed() { return !current().path.empty(); }

const std::string& OutsideStageMap::path() { return current().path; }

const std::string& OutsideStageMap::stageName() { return current().stage; }

bool OutsideStageMap::covers(const std::string& stage) { return isUsed() && stage == current().stage; }

bool OutsideStageMap::endsAtTitle() { return isUsed() && current().stage == kCustomStage; }

engine::TMXTiledMap* OutsideStageMap::load() {
    return engine::TMXTiledMap::create(current().path, engine::TMXFileScope::Anywhere);
}

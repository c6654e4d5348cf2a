/*
 * Loads a map through the engine's own TMX parser and applies the MapFaults rules to it, turning
 * each hit into a Breach. Layer sizes are checked first, since they need no start. The start is
 * then looked up in the "event" group, and both the bounds check and the warp check depend on it,
 * so a map without one returns early with the layer findings alone.
 */
#include "MapFaultCheck.h"

#include "MapFaults.h"
#include "Zandel.h"

#include "engine/Log.h"
#include "engine/TMXMapInfo.h"
#include "engine/Value.h"

#include <cstdio>
#include <filesystem>

namespace stagecheck {

namespace {

// Map pixels are twice the game's points (content scale 2).
constexpr double kPointsPerPixel = 0.5;

std::string point(const engine::Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

} // namespace

std::vector<Breach> checkMapFaults(const std::string& mapPath) {
    std::vector<Breach> out;
    const std::string file = std::filesystem::path(mapPath).filename().string();
    const std::string stage = std::filesystem::path(mapPath).stem().string();
    // The sink is replaced only around the parse and reset before the early return, so later log
    // lines are not swallowed.
    engine::setLogSink([](const std::string&) {}); // a map that does not load is StageChecker's to report
    std::unique_ptr<engine::TMXMapInfo> map = engine::TMXMapInfo::parseFile(mapPath);
    engine::setLogSink({});
    if (!map) return out;

    for (const auto& layer : map->layers) {
        const std::string fault =
            MapFaults::shortLayer(layer.name, layer.width, layer.height, map->mapWidth, map->mapHeight);
        if (!fault.empty()) out.push_back({file, "map", fault});
    }

    // With several groups named "event" the last one wins. With none this stays null, and the loop
    // over the events relies on findStart having returned false for it.
    engine::TMXObjectGroup* events = nullptr;
    for (const auto& group : map->objectGroups)
        if (group->getGroupName() == "event") events = group.get();
    engine::Vec2 start;
    if (!MapFaults::findStart(events, start)) return out; // StageChecker says that it is missing
    // A map 100 tiles wide with 50-pixel tiles is 100 * 50 * 0.5 = 2500 points, the unit that the
    // start is compared in.
    const float width = static_cast<float>(map->mapWidth * map->tileWidth * kPointsPerPixel);
    if (MapFaults::outsideMap(start, width)) {
        char size[64];
        std::snprintf(size, sizeof size, "%g x %g", width, MapFaults::kStageHeight);
        out.push_back({file, "map",
                       "the start " + point(start) + " lies outside the map (" + size +
                           " points): the hero would have nothing to stand on"});
    }
    std::size_t index = 0;
    for (engine::Ref* entry : *events->getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(entry);
        if (!object) break; // where the game's scan of the events ends
        // Counted before the warp test, so the reported number is the object's place in the group,
        // not its place among the warps.
        const std::size_t at = index++;
        if (!MapFaults::warpsOntoItsOwnStart(Zandel::readEvent(object), stage, start)) continue;
        out.push_back({file, "event " + std::to_string(at) + " \"warp\"",
                       "warps onto its own stage " + stage + " and holds the start " + point(start) +
                           ": every entry would warp again at once, without end"});
    }
    return out;
}

} // namespace stagecheck

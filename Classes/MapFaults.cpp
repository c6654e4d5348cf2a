/*
 * Tests a stage map for faults and reports them in the engine log. The first four functions only
 * compute an answer; the last three each apply one of those tests, log what it finds and, for
 * looping warps, also change the hero's event list. Nothing is remembered between calls, so the
 * start from findStart has to be passed on to the later checks, and the hero's events must be
 * filled before leaveOutWarpLoops runs.
 */
#include "MapFaults.h"

#include "engine/Log.h"
#include "engine/TMXLayer.h"
#include "engine/TMXObjectGroup.h"
#include "engine/TMXTiledMap.h"
#include "engine/Value.h"

bool MapFaults::findStart(engine::TMXObjectGroup* events, engine::Vec2& start) {
    if (!events) return false;
    for (engine::Ref* entry : *events->getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(entry);
        // The key's presence is enough, whatever its value, and the first match in group order
        // wins.
        if (!object || !object->hasKey("start")) continue;
        // Two TMX pixels make one map point, so an object at x 300 starts the hero at 150.
        start = {static_cast<float>(object->valueForKey("x")->floatValue() * 0.5),
                 static_cast<float>(object->valueForKey("y")->floatValue() * 0.5)};
        return true;
    }
    // start is left untouched here, so the caller must check the result before using it.
    return false;
}

bool MapFaults::outsideMap(const engine::Vec2& point, float mapWidth) {
    // Written so that NaN lies outside too.
    return !(point.x >= 0 && point.x <= mapWidth && point.y >= 0 && point.y <= kStageHeight);
}

bool MapFaults::warpsOntoItsOwnStart(const Zandel::StageEvent& event, const std::string& stage,
                                     const engine::Vec2& start) {
    // The hero takes a warp when its area holds his centre, which at the start is the start point.
    return event.kind == Zandel::StageEvent::Kind::Warp && event.warp == stage &&
           event.area.containsPoint(start);
}

std::string MapFaults::shortLayer(const std::string& layer, int layerWidth, int layerHeight, int mapWidth,
                                  int mapHeight) {
    // Only a shortfall counts: 90 x 20 cells on a 100 x 20 map is reported, 110 x 20 is not.
    if (layerWidth >= mapWidth && layerHeight >= mapHeight) return {};
    return "the map is declared " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight) +
           " cells, but its layer \"" + layer + "\" holds " + std::to_string(layerWidth) + " x " +
           std::to_string(layerHeight) + ": the cells beyond it are empty";
}

void MapFaults::logShortLayers(const std::string& stage, engine::TMXTiledMap* map) {
    const engine::Size size = map->getMapSize();
    for (const auto& child : map->getChildren()) {
        auto* layer = dynamic_cast<engine::TMXLayer*>(child.get());
        if (!layer) continue;
        const engine::Size cells = layer->getLayerSize();
        const std::string fault =
            shortLayer(layer->getLayerName(), static_cast<int>(cells.width), static_cast<int>(cells.height),
                       static_cast<int>(size.width), static_cast<int>(size.height));
        if (!fault.empty()) engine::log("stage %s: %s", stage.c_str(), fault.c_str());
    }
}

bool MapFaults::startsOutsideMap(const std::string& stage, const engine::Vec2& start, float mapWidth) {
    // This only logs and answers; making the hero fall is up to the caller.
    if (!outsideMap(start, mapWidth)) return false;
    engine::log("stage %s: the start (%g, %g) lies outside the map (%g x %g): the hero falls as into a pit",
                stage.c_str(), start.x, start.y, mapWidth, kStageHeight);
    return true;
}

void MapFaults::leaveOutWarpLoops(const std::string& stage, const engine::Vec2& start, Zandel& hero) {
    for (Zandel::StageEvent& event : hero.events) {
        if (!warpsOntoItsOwnStart(event, stage, start)) continue;
        engine::log("stage %s: a warp onto this stage holds the start, and would be taken on every entry: "
                    "it is left out",
                    stage.c_str());
        // Changing the kind instead of erasing the entry keeps the loop's iterators valid and the
        // other events in place.
        event.kind = Zandel::StageEvent::Kind::Other;
    }
}

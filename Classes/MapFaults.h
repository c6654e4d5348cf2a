#pragma once

#include "MapCell.h"
#include "Zandel.h"

#include "engine/Types.h"

#include <string>

namespace engine {
class TMXObjectGroup;
class TMXTiledMap;
} // namespace engine

// Faults of a badly made stage map that would lock the game without a word. The stage scene looks
// for them when it builds a stage, logs each one and plays on as safely as it can; the stage checker
// refuses the map for them through the same tests.
class MapFaults {
public:
    // The map's height in points: every stage has the same number of rows.
    static constexpr float kStageHeight = (mapcell::kBottomRow + 1) * mapcell::kSize;

    // The hero's start: the first event object that carries a "start" property, in map points.
    // False when there is none.
    static bool findStart(engine::TMXObjectGroup* events, engine::Vec2& start);
    // Outside the map's rectangle (edges included in the map): the hero would stand there on the
    // nearest edge cells forever. He falls as into a pit instead.
    static bool outsideMap(const engine::Vec2& point, float mapWidth);
    // A warp onto its own stage whose area holds the start: it is taken on every entry, at once and
    // without end. The stage scene leaves such a warp out.
    static bool warpsOntoItsOwnStart(const Zandel::StageEvent& event, const std::string& stage,
                                     const engine::Vec2& start);
    // A layer narrower or lower than the map declares (sizes in cells): what it should say, empty
    // when nothing is wrong. The cells beyond the layer read as empty.
    static std::string shortLayer(const std::string& layer, int layerWidth, int layerHeight, int mapWidth,
                                  int mapHeight);

    // What the stage scene does with them on the stage `stage` as it is built; each is logged.
    static void logShortLayers(const std::string& stage, engine::TMXTiledMap* map);
    static bool startsOutsideMap(const std::string& stage, const engine::Vec2& start, float mapWidth);
    static void leaveOutWarpLoops(const std::string& stage, const engine::Vec2& start, Zandel& hero);
};

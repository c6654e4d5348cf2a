#pragma once

#include "TileSheet.h"
#include "TmxDocument.h"

#include <string>

namespace mapgen {

// A stage written as text (see assets/maps/README.md): its properties, the tileset, a 20-row
// "layout" grid of terrain and decoration, an "events" grid marking the start and numbered event
// areas, "event" lines giving each numbered area its kind and properties, and "enemy" lines.
// The map gets the drawn layers "back" and "ground", the hidden "collision" layer, and the object
// groups "event" (the start, one "move" area over every run of belts, the numbered areas) and
// "enemy". False with "file:line: reason" on any authoring mistake.
bool buildStage(const std::string& path, const std::string& tilesDir, TmxDocument& doc, std::string& error);

// A free-form map (the world map): a tileset, "legend CHAR TILE" lines, and "layer NAME [hidden]"
// grids of one size, written as tile layers in order.
bool buildWorld(const std::string& path, const std::string& tilesDir, TmxDocument& doc, std::string& error);

// Loads the tileset named by a source and copies its description into the map.
bool attachTileset(const std::string& tilesDir, const std::string& name, TmxDocument& doc, TileSheet& sheet,
                   std::string& error);

} // namespace mapgen

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mapgen {

using Properties = std::vector<std::pair<std::string, std::string>>; // in the order written

// One object of an object group, in file pixels (y down from the map's top, as TMX stores it).
struct TmxObject {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool point = false; // a point object (no size)
    Properties properties;
};

struct TmxObjectGroup {
    std::string name;
    std::vector<TmxObject> objects;
};

struct TmxLayer {
    std::string name;
    bool visible = true;
    std::vector<uint32_t> gids; // row by row from the top; 0 is empty
};

// An orthogonal map with one embedded tileset whose picture lies next to the map file.
struct TmxDocument {
    int width = 0, height = 0; // tiles
    int tilePixels = 50;
    std::string tilesetName, tilesetImage;
    int tilesetColumns = 1, tilesetCount = 0, imageWidth = 0, imageHeight = 0;
    Properties properties;
    std::vector<TmxLayer> layers;             // drawn in this order
    std::vector<TmxObjectGroup> objectGroups; // after the layers

    // The file as Tiled writes it: CSV layer data, ids for layers and objects, typed int properties.
    std::string toXml() const;
};

bool writeTextFile(const std::string& text, const std::string& path, std::string& error);

} // namespace mapgen

#pragma once

#include "engine/Ref.h"
#include "engine/TMXLayerInfo.h"
#include "engine/TMXObjectGroup.h"
#include "engine/TMXTilesetInfo.h"
#include "engine/Value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Largest layer accepted (width * height); a bigger declared size is refused before anything is
// allocated for it.
inline constexpr std::size_t kTMXMaxLayerTiles = 4'000'000;
// Largest sum over all layers of one map.
inline constexpr std::size_t kTMXMaxMapTiles = 16'000'000;
// Most properties that the map, one layer, one object group or one object may carry, and most
// objects of one map over all its groups: far beyond any stage, and a map from outside that goes
// past them is refused whole, with the bound in the reason.
inline constexpr std::size_t kTMXMaxProperties = 4096;
inline constexpr std::size_t kTMXMaxObjects = 65536;

// Where the tileset files and pictures that a map names may lie. Either way they are found relative to
// the file that names them, as map editors write them ("../tilesets/ground.tsx"), and absolute paths
// are refused.
enum class TMXFileScope {
    // Inside the asset root, the writable directory or the map's own folder: maps the game loads.
    Sandboxed,
    // Wherever the relative paths lead: a user's own map opened by a tool.
    Anywhere,
};

// A TMX map as data: what the file says, with no nodes and no pictures. Orthogonal maps only;
// layer data as CSV, base64 (plain, zlib, gzip, zstd when built with it) or <tile> elements;
// embedded and external (.tsx) tilesets. An object placed from a template (.tx, named like a
// tileset file) takes the template's name, type, size and properties where it sets none itself. A
// tile object (one with a gid) keeps its point as y: the editor anchors its picture there.
struct TMXMapInfo {
    int mapWidth = 0; // tiles
    int mapHeight = 0;
    int tileWidth = 0; // pixels
    int tileHeight = 0;
    std::vector<TMXTilesetInfo> tilesets; // by ascending firstGid
    std::vector<TMXLayerInfo> layers;     // in file order
    std::vector<RefPtr<TMXObjectGroup>> objectGroups;
    RefPtr<Dictionary> properties;

    // Null, with the line "<nameForLog>: <reason>" logged, when the text is not a map that can be
    // shown. baseDir is the map's folder, where the paths it names start; when it is empty they are
    // bare names found through FileUtils and may not climb ("..").
    static std::unique_ptr<TMXMapInfo> parse(const char* xml, std::size_t size, const std::string& baseDir,
                                             const std::string& nameForLog = "map",
                                             TMXFileScope scope = TMXFileScope::Sandboxed);
    // Reads and parses a map file given by its full path.
    static std::unique_ptr<TMXMapInfo> parseFile(const std::string& fullPath,
                                                 TMXFileScope scope = TMXFileScope::Sandboxed);

    // The tileset whose range holds gid (flip flags stripped), or null.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

} // namespace engine

/*
 * Loads one map through the engine's own loader and writes its sizes, properties, layers and
 * object groups as a single JSON object. The content scale and the asset root are set on the
 * engine's shared objects before the map is created. The text is gathered in one string and
 * printed at the end, so a map that fails to load leaves standard output empty and gives exit code
 * 2.
 */
#include "headless/MapInfo.h"

#include "headless/Json.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TMXTiledMap.h"

#include <cstdio>
#include <filesystem>

namespace {

// The game's content scale: map pixels are halved into points.
constexpr float kContentScale = 2.0f;

// A null dictionary becomes "{}", and a value that is not a string is written as "", so its key
// still shows.
std::string dictionaryJson(engine::Dictionary* d) {
    std::string out = "{";
    bool first = true;
    if (d) {
        for (const auto& [key, value] : *d) {
            auto* s = dynamic_cast<engine::String*>(value.get());
            out +=
                std::string(first ? "" : ",") + json::quote(key) + ":" + json::quote(s ? s->getString() : "");
            first = false;
        }
    }
    return out + "}";
}

std::string sizeJson(const engine::Size& s) {
    return "{\"width\":" + json::number(s.width) + ",\"height\":" + json::number(s.height) + "}";
}

} // namespace

int printMapInfo(const std::string& file) {
    namespace fs = std::filesystem;
    engine::Director::getInstance().setContentScaleFactor(kContentScale);
    fs::path path(file);
    std::error_code ec;
    // The error-code form reports a missing path as false instead of throwing. A directory is
    // refused here as well, before the loader sees it.
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "zandelquest: %s: no such map file\n", file.c_str());
        return 2;
    }
    // The root is the map's own folder and the loader gets the bare name: "maps/a.tmx" gives
    // "maps" and "a.tmx", and a plain "a.tmx" gives ".".
    engine::FileUtils::getInstance().setAssetRoot(path.has_parent_path() ? path.parent_path().string() : ".");
    // A user's own map: its tilesets and pictures are wherever its relative paths lead, as in the editor.
    engine::TMXTiledMap* map =
        engine::TMXTiledMap::create(path.filename().string(), engine::TMXFileScope::Anywhere);
    if (!map) {
        std::fprintf(stderr, "zandelquest: %s cannot be loaded\n", file.c_str());
        return 2;
    }
    std::string out = "{\"file\":" + json::quote(file);
    out += ",\"sizeInTiles\":" + sizeJson(map->getMapSize());
    out += ",\"sizeInPoints\":" + sizeJson(map->getContentSize());
    out += ",\"tileSize\":" + sizeJson(map->getTileSize());
    out += ",\"properties\":" + dictionaryJson(map->getProperties());
    out += ",\"layers\":[";
    bool first = true;
    for (engine::TMXLayer* layer : map->getLayers()) {
        engine::Size size = layer->getLayerSize();
        int tiles = 0;
        // Counts the filled cells, as GID 0 marks an empty cell in a TMX map. A 10 by 10 layer
        // with 3 tiles placed reports 3, not 100.
        for (int y = 0; y < static_cast<int>(size.height); ++y)
            for (int x = 0; x < static_cast<int>(size.width); ++x)
                if (layer->tileGIDAt({static_cast<float>(x), static_cast<float>(y)}) != 0) ++tiles;
        out += std::string(first ? "" : ",") + "{\"name\":" + json::quote(layer->getLayerName()) +
               ",\"visible\":" + (layer->isVisible() ? "true" : "false") +
               ",\"tiles\":" + std::to_string(tiles) + "}";
        first = false;
    }
    out += "],\"objectGroups\":[";
    first = true;
    for (const auto& group : map->getObjectGroups()) {
        out += std::string(first ? "" : ",") + "{\"name\":" + json::quote(group->getGroupName()) +
               ",\"objects\":[";
        bool firstObject = true;
        for (const auto& object : *group->getObjects()) {
            // An object that is not a dictionary casts to null and is printed as "{}", which keeps
            // its place in the array.
            out += std::string(firstObject ? "" : ",") +
                   dictionaryJson(dynamic_cast<engine::Dictionary*>(object.get()));
            firstObject = false;
        }
        out += "]}";
        first = false;
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

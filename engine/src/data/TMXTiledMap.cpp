/*
 * Builds a map node from TMX text, read from a file or passed in directly. Both routes parse the
 * text into a TMXMapInfo and hand it to initWithInfo, which moves its parts out into the map:
 * sizes first, then tilesets with their textures, and last the layers, which need both. A file
 * that cannot be found or read, or text that does not parse, gives null. The lookups by name
 * return the first match or null.
 */
#include "engine/TMXTiledMap.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// The slash is kept, so "maps/a.tmx" gives "maps/" and a file name can be appended directly; a
// path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile, TMXFileScope scope) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(tmxFile);
    if (path.empty()) {
        log("%s: map file not found", tmxFile.c_str());
        return nullptr;
    }
    std::string text;
    if (!files.readFile(path, text)) return nullptr; // logged with the reason
    std::unique_ptr<TMXMapInfo> info =
        TMXMapInfo::parse(text.data(), text.size(), directoryOf(path), path, scope);
    if (!info) return nullptr;
    return createWithInfo(std::move(*info));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& baseDir) {
    std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parse(xml.data(), xml.size(), baseDir, "map text");
    if (!info) return nullptr;
    return createWithInfo(std::move(*info));
}

TMXTiledMap* TMXTiledMap::createWithInfo(TMXMapInfo info) {
    auto* map = new TMXTiledMap();
    return autoreleasedOrNull(map, map->initWithInfo(std::move(info)));
}

bool TMXTiledMap::initWithInfo(TMXMapInfo info) {
    float scale = Director::getInstance().getContentScaleFactor();
    // Written as a negation so that NaN is replaced as well as zero and negative values; scale is
    // a divisor just below.
    if (!(scale > 0)) scale = 1;
    mapSize_ = {static_cast<float>(info.mapWidth), static_cast<float>(info.mapHeight)};
    // Tiles of 32 pixels at scale 2 become 16 units, so a map 10 tiles wide is 160 units wide.
    tileSize_ = {static_cast<float>(info.tileWidth) / scale, static_cast<float>(info.tileHeight) / scale};
    setContentSize({mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height});
    properties_ = info.properties ? info.properties.get() : Dictionary::create();
    objectGroups_ = std::move(info.objectGroups);

    auto tilesets = std::make_shared<TMXTilesetList>();
    tilesets->reserve(info.tilesets.size());
    for (TMXTilesetInfo& ts : info.tilesets) {
        TMXTileset entry{std::move(ts), nullptr};
        // A missing picture is logged by the cache; the map still loads and those tiles stay undrawn.
        if (!entry.info.imagePath.empty())
            entry.texture = TextureCache::getInstance().addImage(entry.info.imagePath);
        if (entry.texture) {
            // Sizes given in the map win; only a zero is filled in from the texture.
            if (entry.info.imageWidth == 0) entry.info.imageWidth = entry.texture->getPixelsWide();
            if (entry.info.imageHeight == 0) entry.info.imageHeight = entry.texture->getPixelsHigh();
        }
        tilesets->push_back(std::move(entry));
    }

    int z = 0;
    for (TMXLayerInfo& layerInfo : info.layers) {
        // The layers share one tileset list through the shared pointer, so it is completed before
        // the first layer is made. Increasing z keeps the layers in file order.
        TMXLayer* layer = TMXLayer::create(std::move(layerInfo), tilesets, tileSize_, scale);
        addChild(layer, z++);
        layers_.push_back(layer);
    }
    return true;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (const auto& layer : layers_)
        if (layer->getLayerName() == name) return layer;
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::objectGroupNamed(const std::string& name) const {
    for (const auto& group : objectGroups_)
        if (group->getGroupName() == name) return group;
    return nullptr;
}

} // namespace engine

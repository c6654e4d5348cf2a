#include "engine/TMXMapInfo.h"

#include "TMXTileDataDecoder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Bounds that keep every product of sizes far inside int and float range.
constexpr int kMaxTilePixels = 1 << 14;
constexpr int kMaxImagePixels = 1 << 16;
constexpr int kMaxLayerSide = static_cast<int>(kTMXMaxLayerTiles);
// Layer groups nest; deeper nesting is refused rather than walked.
constexpr int kMaxGroupDepth = 16;

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Object values keep the file's number text: no exponent and no trailing zeros ("650", "12.5").
std::string formatNumber(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

// Builds one TMXMapInfo; the first error stops it with `why` set.
class MapParser {
public:
    MapParser(std::string baseDir, TMXFileScope scope, std::string& why)
        : baseDir_(std::move(baseDir)), scope_(scope), why_(why) {}

    bool parseMap(const pugi::xml_node& map, TMXMapInfo& info) {
        const char* orientation = map.attribute("orientation").as_string("orthogonal");
        if (std::strcmp(orientation, "orthogonal") != 0) {
            why_ = std::string("orientation \"") + orientation + "\" is not supported (only orthogonal)";
            return false;
        }
        if (map.attribute("infinite").as_int(0) != 0) return fail("infinite maps are not supported");
        if (!intAttr(map, "width", -1, 1, kMaxLayerSide, info.mapWidth) ||
            !intAttr(map, "height", -1, 1, kMaxLayerSide, info.mapHeight) ||
            !intAttr(map, "tilewidth", -1, 1, kMaxTilePixels, info.tileWidth) ||
            !intAttr(map, "tileheight", -1, 1, kMaxTilePixels, info.tileHeight))
            return false;
        if (static_cast<std::size_t>(info.mapWidth) * static_cast<std::size_t>(info.mapHeight) >
            kTMXMaxLayerTiles)
            return fail("map of " + std::to_string(info.mapWidth) + " x " + std::to_string(info.mapHeight) +
                        " tiles is larger than " + std::to_string(kTMXMaxLayerTiles) + " tiles");
        info.properties = Dictionary::create();
        map_ = &info;
        if (!readProperties(map, *info.properties)) return false;
        std::size_t declared = 0;
        if (!countDeclaredTiles(map, 0, declared)) return false;
        if (!parseChildren(map, true, 0)) return false;
        std::stable_sort(
            info.tilesets.begin(), info.tilesets.end(),
            [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
        return true;
    }

private:
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // A whole number attribute within [lo, hi]; `def` when absent (a default below lo makes it required).
    bool intAttr(const pugi::xml_node& node, const char* name, int def, int lo, int hi, int& out) {
        pugi::xml_attribute attr = node.attribute(name);
        if (!attr) {
            if (def < lo) return fail(std::string("<") + node.name() + "> has no " + name);
            out = def;
            return true;
        }
        const char* text = attr.value();
        char* stop = nullptr;
        long long v = std::strtoll(text, &stop, 10);
        while (*stop == ' ')
            ++stop;
        if (stop == text || *stop != '\0' || v < lo || v > hi)
            return fail(std::string("<") + node.name() + "> " + name + " \"" + text +
                        "\" is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }

    bool numberAttr(const pugi::xml_node& node, const char* name, double& out) {
        out = 0;
        pugi::xml_attribute attr = node.attribute(name);
        if (!attr) return true;
        const char* text = attr.value();
        char* stop = nullptr;
        double v = std::strtod(text, &stop);
        while (*stop == ' ')
            ++stop;
        if (stop == text || *stop != '\0' || !std::isfinite(v))
            return fail(std::string("<") + node.name() + "> " + name + " \"" + text + "\" is not a number");
        out = v;
        return true;
    }

    bool readProperties(const pugi::xml_node& owner, Dictionary& into) {
        for (pugi::xml_node props = owner.child("properties"); props;
             props = props.next_sibling("properties")) {
            for (pugi::xml_node p = props.child("property"); p; p = p.next_sibling("property")) {
                const char* name = p.attribute("name").value();
                if (!*name) return fail(std::string("a property of <") + owner.name() + "> has no name");
                // Text that spans lines is stored as the element's content instead of an attribute.
                pugi::xml_attribute value = p.attribute("value");
                into.setString(value ? value.value() : p.text().get(), name);
            }
        }
        return true;
    }

    // Sums the declared sizes of all layers first, so that a map whose layers are too big together
    // is refused before any of them is decoded.
    bool countDeclaredTiles(const pugi::xml_node& parent, int depth, std::size_t& total) {
        if (depth > kMaxGroupDepth)
            return fail("layer groups nested deeper than " + std::to_string(kMaxGroupDepth));
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            std::string_view tag = child.name();
            if (tag == "group") {
                if (!countDeclaredTiles(child, depth + 1, total)) return false;
            } else if (tag == "layer") {
                int w = 0, h = 0;
                if (!intAttr(child, "width", map_->mapWidth, 1, kMaxLayerSide, w) ||
                    !intAttr(child, "height", map_->mapHeight, 1, kMaxLayerSide, h))
                    return false;
                std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
                if (count > kTMXMaxLayerTiles)
                    return fail("layer \"" + std::string(child.attribute("name").value()) + "\" of " +
                                std::to_string(w) + " x " + std::to_string(h) + " tiles is larger than " +
                                std::to_string(kTMXMaxLayerTiles) + " tiles");
                total += count;
                if (total > kTMXMaxMapTiles)
                    return fail("the layers hold more than " + std::to_string(kTMXMaxMapTiles) +
                                " tiles together");
            }
        }
        return true;
    }

    bool parseChildren(const pugi::xml_node& parent, bool visible, int depth) {
        if (depth > kMaxGroupDepth)
            return fail("layer groups nested deeper than " + std::to_string(kMaxGroupDepth));
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view tag = child.name();
            bool ok = true;
            if (tag == "tileset") {
                ok = depth == 0 ? parseTilesetReference(child) : true;
            } else if (tag == "layer") {
                ok = parseLayer(child, visible);
            } else if (tag == "objectgroup") {
                ok = parseObjectGroup(child);
            } else if (tag == "group") {
                ok = parseChildren(child, visible && child.attribute("visible").as_int(1) != 0, depth + 1);
            }
            if (!ok) return false;
        }
        return true;
    }

    // A file that the map or one of its tileset files names, relative to the folder `dir` of the file
    // that names it; out is the path to open. With no folder known, only a bare name for FileUtils.
    bool resolve(const char* what, const std::string& name, const std::string& dir, std::string& out) {
        if (dir.empty()) {
            out = name;
            if (FileUtils::isSafeRelativeName(name)) return true;
            return fail(std::string(what) + " \"" + name +
                        "\" cannot be followed: the map's folder is not known");
        }
        out = FileUtils::resolveRelativeTo(dir, name);
        if (out.empty()) return fail(std::string(what) + " \"" + name + "\" is not a relative path");
        if (scope_ == TMXFileScope::Anywhere || FileUtils::isInsideDirectory(out, baseDir_) ||
            FileUtils::getInstance().isInsideSandbox(out))
            return true;
        return fail(std::string(what) + " \"" + name + "\" leads out of the asset root");
    }

    bool parseTilesetReference(const pugi::xml_node& node) {
        TMXTilesetInfo ts;
        int firstGid = 0;
        if (!intAttr(node, "firstgid", 1, 1, static_cast<int>(std::min<uint32_t>(kTMXGidMask, INT32_MAX)),
                     firstGid))
            return false;
        ts.firstGid = static_cast<uint32_t>(firstGid);
        const char* source = node.attribute("source").value();
        if (!*source) return parseTileset(node, baseDir_, ts);

        std::string path;
        if (!resolve("tileset file", source, baseDir_, path)) return false;
        if (baseDir_.empty()) path = FileUtils::getInstance().fullPathForFilename(source);
        std::string text;
        if (path.empty() || !FileUtils::getInstance().readFile(path, text))
            return fail(std::string("cannot read the tileset file \"") + source + "\"");
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed)
            return fail(std::string("tileset file \"") + source +
                        "\": malformed XML: " + parsed.description());
        pugi::xml_node root = doc.document_element();
        if (std::strcmp(root.name(), "tileset") != 0)
            return fail(std::string("tileset file \"") + source + "\" has no <tileset> root");
        // Pictures of an external tileset are named from its own folder.
        return parseTileset(root, directoryOf(path), ts);
    }

    bool parseTileset(const pugi::xml_node& node, const std::string& dir, TMXTilesetInfo& ts) {
        ts.name = node.attribute("name").value();
        if (!intAttr(node, "tilewidth", map_->tileWidth, 1, kMaxTilePixels, ts.tileWidth) ||
            !intAttr(node, "tileheight", map_->tileHeight, 1, kMaxTilePixels, ts.tileHeight) ||
            !intAttr(node, "spacing", 0, 0, kMaxTilePixels, ts.spacing) ||
            !intAttr(node, "margin", 0, 0, kMaxTilePixels, ts.margin))
            return false;
        if (pugi::xml_node image = node.child("image")) {
            ts.imageSource = image.attribute("source").value();
            if (ts.imageSource.empty())
                return fail("tileset \"" + ts.name + "\" has an image without a source");
            if (!resolve("tileset picture", ts.imageSource, dir, ts.imagePath)) return false;
            if (!intAttr(image, "width", 0, 0, kMaxImagePixels, ts.imageWidth) ||
                !intAttr(image, "height", 0, 0, kMaxImagePixels, ts.imageHeight))
                return false;
        }
        map_->tilesets.push_back(std::move(ts));
        return true;
    }

    bool parseLayer(const pugi::xml_node& node, bool groupVisible) {
        TMXLayerInfo layer;
        layer.name = node.attribute("name").value();
        if (!intAttr(node, "width", map_->mapWidth, 1, kMaxLayerSide, layer.width) ||
            !intAttr(node, "height", map_->mapHeight, 1, kMaxLayerSide, layer.height))
            return false;
        // Within the bounds that countDeclaredTiles checked.
        std::size_t count = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        layer.visible = groupVisible && node.attribute("visible").as_int(1) != 0;
        layer.opacity = std::clamp(node.attribute("opacity").as_float(1), 0.0f, 1.0f);
        if (std::isnan(layer.opacity)) layer.opacity = 1;
        layer.properties = Dictionary::create();
        if (!readProperties(node, *layer.properties)) return false;
        pugi::xml_node data = node.child("data");
        if (!data) return fail("layer \"" + layer.name + "\" has no data");
        std::string why;
        if (!TMXTileDataDecoder::decode(data, count, layer.tiles, why))
            return fail("layer \"" + layer.name + "\": " + why);
        map_->layers.push_back(std::move(layer));
        return true;
    }

    bool parseObjectGroup(const pugi::xml_node& node) {
        TMXObjectGroup* group = TMXObjectGroup::create(node.attribute("name").value());
        if (!readProperties(node, *group->getProperties())) return false;
        double mapHeightPixels = static_cast<double>(map_->mapHeight) * map_->tileHeight;
        for (pugi::xml_node object = node.child("object"); object; object = object.next_sibling("object")) {
            Dictionary* dict = Dictionary::create();
            // Custom properties first, so that the position and size always come from the object itself.
            if (!readProperties(object, *dict)) return false;
            double x = 0, y = 0, width = 0, height = 0;
            if (!numberAttr(object, "x", x) || !numberAttr(object, "y", y) ||
                !numberAttr(object, "width", width) || !numberAttr(object, "height", height))
                return false;
            dict->setString(object.attribute("name").value(), "name");
            pugi::xml_attribute type = object.attribute("type");
            if (!type) type = object.attribute("class"); // newer editors call the type a class
            dict->setString(type.value(), "type");
            dict->setString(formatNumber(x), "x");
            // The game measures y up from the map's bottom edge to the object's bottom edge.
            dict->setString(formatNumber(mapHeightPixels - y - height), "y");
            dict->setString(formatNumber(width), "width");
            dict->setString(formatNumber(height), "height");
            group->getObjects()->addObject(dict);
        }
        map_->objectGroups.emplace_back(group);
        return true;
    }

    std::string baseDir_;
    TMXFileScope scope_;
    std::string& why_;
    TMXMapInfo* map_ = nullptr;
};

} // namespace

std::unique_ptr<TMXMapInfo> TMXMapInfo::parse(const char* xml, std::size_t size, const std::string& baseDir,
                                              const std::string& nameForLog, TMXFileScope scope) {
    if (!xml || size == 0) {
        log("%s: empty map file", nameForLog.c_str());
        return nullptr;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml, size);
    if (!parsed) {
        log("%s: malformed XML at offset %lld: %s", nameForLog.c_str(), static_cast<long long>(parsed.offset),
            parsed.description());
        return nullptr;
    }
    pugi::xml_node map = doc.document_element();
    if (std::strcmp(map.name(), "map") != 0) {
        log("%s: the root element is <%s>, not <map>", nameForLog.c_str(), map.name());
        return nullptr;
    }
    auto info = std::make_unique<TMXMapInfo>();
    std::string why;
    std::string dir = baseDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (!MapParser(dir, scope, why).parseMap(map, *info)) {
        log("%s: %s", nameForLog.c_str(), why.c_str());
        return nullptr;
    }
    return info;
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::parseFile(const std::string& fullPath, TMXFileScope scope) {
    std::string text;
    if (!FileUtils::getInstance().readFile(fullPath, text)) return nullptr; // logged with the reason
    std::string dir = directoryOf(fullPath);
    return parse(text.data(), text.size(), dir.empty() ? "./" : dir, fullPath, scope);
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= kTMXGidMask;
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it)
        if (it->firstGid <= gid) return &*it;
    return nullptr;
}

} // namespace engine

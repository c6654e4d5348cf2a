#include "engine/TMXMapInfo.h"

#include "TMXTileDataDecoder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

constexpr int64_t kMicros = 1'000'000;
// Plain numbers stay below this in size (eight whole digits).
constexpr int64_t kPlainLimit = 100'000'000;

// Names in the loops that run for every object and property are compared here, inline: a library call
// costs more than such short names.
bool nameIs(const char* name, std::string_view expected) {
    for (char c : expected)
        if (*name++ != c) return false;
    return *name == '\0';
}

// True when text is a number written the way formatNumber writes it: an optional minus, whole digits
// without a leading zero, up to six decimals without a trailing zero, not "-0" ("650", "-12.5"; not
// "1.50", "1e3", "+2", " 7"), and smaller than kPlainLimit. micros is its value in millionths, exact.
// Such a text reads into a double less than 1.2e-8 from its value, so formatNumber gives the text back:
// the loader can keep it as it is.
bool readPlainNumber(const char* text, int64_t& micros) {
    const char* p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t whole = 0;
    const char* digits = p;
    if (*p == '0') {
        ++p;
    } else {
        while (*p >= '0' && *p <= '9' && p - digits < 8)
            whole = whole * 10 + (*p++ - '0');
    }
    if (*p >= '0' && *p <= '9') return false; // a leading zero, or too big
    int64_t fraction = 0;
    int64_t scale = kMicros;
    if (*p == '.') {
        ++p;
        const char* decimals = p;
        while (*p >= '0' && *p <= '9' && p - decimals < 6) {
            fraction = fraction * 10 + (*p++ - '0');
            scale /= 10;
        }
        if (p == decimals || p[-1] == '0' || (*p >= '0' && *p <= '9')) return false;
    }
    if (*p != '\0') return false;
    micros = whole * kMicros + fraction * scale;
    if (negative) {
        if (micros == 0) return false; // formatNumber never writes "-0"
        micros = -micros;
    }
    return true;
}

// micros / 1e6 as formatNumber prints it, into buffer; the text's length.
std::size_t printMicros(int64_t micros, char (&buffer)[32]) {
    char* p = buffer;
    uint64_t magnitude = micros < 0 ? 0 - static_cast<uint64_t>(micros) : static_cast<uint64_t>(micros);
    if (micros < 0) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, magnitude / kMicros).ptr;
    if (auto fraction = static_cast<uint32_t>(magnitude % kMicros)) {
        *p++ = '.';
        for (uint32_t unit = kMicros / 10; fraction != 0; unit /= 10) {
            *p++ = static_cast<char>('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return static_cast<std::size_t>(p - buffer);
}

// The attributes of an <object> that the loader reads: the first of each name, as
// xml_node::attribute finds it, in one pass over them.
struct ObjectAttributes {
    pugi::xml_attribute name, type, typeAsClass, x, y, width, height, gid, templateFile;

    explicit ObjectAttributes(const pugi::xml_node& object) {
        for (pugi::xml_attribute a = object.first_attribute(); a; a = a.next_attribute()) {
            const char* n = a.name();
            pugi::xml_attribute* slot = nullptr;
            switch (n[0]) {
            case 'x':
                slot = n[1] == '\0' ? &x : nullptr;
                break;
            case 'y':
                slot = n[1] == '\0' ? &y : nullptr;
                break;
            case 'w':
                slot = nameIs(n, "width") ? &width : nullptr;
                break;
            case 'h':
                slot = nameIs(n, "height") ? &height : nullptr;
                break;
            case 'n':
                slot = nameIs(n, "name") ? &name : nullptr;
                break;
            case 't':
                slot = nameIs(n, "type") ? &type : nameIs(n, "template") ? &templateFile : nullptr;
                break;
            case 'g':
                slot = nameIs(n, "gid") ? &gid : nullptr;
                break;
            case 'c':
                slot = nameIs(n, "class") ? &typeAsClass : nullptr;
                break;
            default:
                break;
            }
            if (slot && !*slot) *slot = a;
        }
    }

    // An instance of a template keeps what it sets itself and takes the rest from the template.
    void fillFrom(const ObjectAttributes& t) {
        for (auto [mine, theirs] : {std::pair{&name, &t.name},
                                    {&type, &t.type},
                                    {&typeAsClass, &t.typeAsClass},
                                    {&width, &t.width},
                                    {&height, &t.height},
                                    {&gid, &t.gid}})
            if (!*mine) *mine = *theirs;
    }

    // A tile object stands on its point (the editor puts the picture's anchor there), where a
    // rectangle hangs from its top-left corner.
    bool isTile() const { return gid && std::strtoul(gid.value(), nullptr, 10) != 0; }
};

// One number attribute of an object: plain (the text stands for itself, micros exact) or any other
// number (value, printed with formatNumber).
struct ObjectNumber {
    const char* text = "0"; // an absent attribute counts as 0
    bool plain = true;
    int64_t micros = 0;
    double value = 0;

    double asDouble() const { return plain ? std::strtod(text, nullptr) : value; }
};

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

    bool numberAttr(const pugi::xml_node& node, const char* name, pugi::xml_attribute attr, double& out) {
        out = 0;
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

    bool objectNumber(const pugi::xml_node& object, const char* name, pugi::xml_attribute attr,
                      ObjectNumber& out) {
        if (!attr) return true;
        out.text = attr.value();
        if (readPlainNumber(out.text, out.micros)) return true;
        out.plain = false;
        return numberAttr(object, name, attr, out.value);
    }

    bool readProperties(const pugi::xml_node& owner, Dictionary& into) {
        properties_.clear();
        for (pugi::xml_node props = owner.child("properties"); props;
             props = props.next_sibling("properties")) {
            for (pugi::xml_node p = props.child("property"); p; p = p.next_sibling("property")) {
                // The first "name" and the first "value", as xml_node::attribute finds them.
                pugi::xml_attribute name, value;
                for (pugi::xml_attribute a = p.first_attribute(); a && !(name && value);
                     a = a.next_attribute()) {
                    const char* n = a.name();
                    if (!name && nameIs(n, "name"))
                        name = a;
                    else if (!value && nameIs(n, "value"))
                        value = a;
                }
                if (!*name.value())
                    return fail(std::string("a property of <") + owner.name() + "> has no name");
                if (properties_.size() == kTMXMaxProperties)
                    return fail(describe(owner) + " carries more than " + std::to_string(kTMXMaxProperties) +
                                " properties");
                // Text that spans lines is stored as the element's content instead of an attribute.
                properties_.emplace_back(name.value(), value ? value.value() : p.text().get());
            }
        }
        into.setStrings(properties_);
        return true;
    }

    // An element for a reason: its kind, and its name or id when it has one.
    static std::string describe(const pugi::xml_node& node) {
        std::string text = std::string("<") + node.name() + ">";
        if (const char* name = node.attribute("name").value(); *name) return text + " \"" + name + "\"";
        if (const char* id = node.attribute("id").value(); *id) return text + " " + id;
        return text;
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

    // The <object> of the template file `source` (as an instance names it), read once per map.
    bool templateObject(const char* source, pugi::xml_node& out) {
        std::string path;
        if (!resolve("template", source, baseDir_, path)) return false;
        if (baseDir_.empty()) path = FileUtils::getInstance().fullPathForFilename(source);
        for (const auto& [known, doc] : templates_)
            if (known == path) {
                out = doc->document_element().child("object");
                return true;
            }
        std::string text;
        if (path.empty() || !FileUtils::getInstance().readFile(path, text))
            return fail(std::string("cannot read the template \"") + source + "\"");
        auto doc = std::make_unique<pugi::xml_document>();
        pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size());
        if (!parsed)
            return fail(std::string("template \"") + source + "\": malformed XML: " + parsed.description());
        pugi::xml_node root = doc->document_element();
        if (std::strcmp(root.name(), "template") != 0 || !root.child("object"))
            return fail(std::string("template \"") + source + "\" has no <template> with an <object>");
        out = root.child("object");
        templates_.emplace_back(path, std::move(doc));
        return true;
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
        const int64_t mapHeightPixels = static_cast<int64_t>(map_->mapHeight) * map_->tileHeight;
        for (pugi::xml_node object = node.child("object"); object; object = object.next_sibling("object")) {
            if (++objects_ > kTMXMaxObjects)
                return fail("more than " + std::to_string(kTMXMaxObjects) + " objects in the map");
            ObjectAttributes attrs(object);
            pugi::xml_node fromTemplate;
            if (attrs.templateFile && !templateObject(attrs.templateFile.value(), fromTemplate)) return false;
            Dictionary* dict = Dictionary::create();
            dict->reserve(kObjectKeys + propertyCount(object) + propertyCount(fromTemplate));
            // Custom properties first, so that the position and size always come from the object itself;
            // a template's first, so that the instance's own values win.
            if (fromTemplate && !readProperties(fromTemplate, *dict)) return false;
            if (!readProperties(object, *dict)) return false;
            if (fromTemplate) attrs.fillFrom(ObjectAttributes(fromTemplate));
            ObjectNumber x, y, width, height;
            if (!objectNumber(object, "x", attrs.x, x) || !objectNumber(object, "y", attrs.y, y) ||
                !objectNumber(object, "width", attrs.width, width) ||
                !objectNumber(object, "height", attrs.height, height))
                return false;
            // By ascending key, so that each one goes on the end of what the properties left.
            setNumber(*dict, height, "height");
            dict->setString(attrs.name.value(), "name");
            // Newer editors call the type a class.
            dict->setString(attrs.type ? attrs.type.value() : attrs.typeAsClass.value(), "type");
            setNumber(*dict, width, "width");
            setNumber(*dict, x, "x");
            // The game measures y up from the map's bottom edge to the object's bottom edge (a tile
            // object's point is already there).
            const ObjectNumber drop = attrs.isTile() ? ObjectNumber{} : height;
            if (y.plain && drop.plain && mapHeightPixels < kPlainLimit) {
                // Exact in millionths; the double sum is within 1e-7 of it, so both print alike.
                char buffer[32];
                std::size_t length = printMicros(mapHeightPixels * kMicros - y.micros - drop.micros, buffer);
                dict->setString(std::string_view(buffer, length), "y");
            } else {
                dict->setString(
                    formatNumber(static_cast<double>(mapHeightPixels) - y.asDouble() - drop.asDouble()), "y");
            }
            group->getObjects()->addObject(dict);
        }
        map_->objectGroups.emplace_back(group);
        return true;
    }

    // "name", "type", "x", "y", "width", "height".
    static constexpr std::size_t kObjectKeys = 6;

    static std::size_t propertyCount(const pugi::xml_node& owner) {
        std::size_t n = 0;
        if (!owner) return n;
        for (pugi::xml_node props = owner.child("properties"); props;
             props = props.next_sibling("properties"))
            for (pugi::xml_node p = props.child("property"); p; p = p.next_sibling("property"))
                ++n;
        return n;
    }

    static void setNumber(Dictionary& dict, const ObjectNumber& n, std::string_view key) {
        if (n.plain)
            dict.setString(n.text, key);
        else
            dict.setString(formatNumber(n.value), key);
    }

    std::string baseDir_;
    // The properties of one element as they are read, before they go into its dictionary at once.
    std::vector<std::pair<std::string_view, std::string_view>> properties_;
    std::size_t objects_ = 0;
    TMXFileScope scope_;
    std::vector<std::pair<std::string, std::unique_ptr<pugi::xml_document>>> templates_;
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

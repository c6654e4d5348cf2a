/*
 * Loads atlas property lists and keeps their frames by name. An atlas passes through stages: the
 * list is read, every entry is parsed into a FrameEntry, the page textures are fetched, every
 * rectangle is checked against its page, and only then are frames stored. A failure at any earlier
 * stage returns false with the stored frames unchanged, so an atlas is never half loaded. Paths of
 * loaded atlases are remembered beside the frames, which makes a repeated load succeed without
 * reading the list again.
 */
#include "engine/SpriteFrameCache.h"

#include "AtlasText.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Value.h"

#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Holds one parsed entry until the whole atlas has been accepted. Geometry is in pixels, and an
// empty page means the atlas's first picture.
struct FrameEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
    std::string page; // the frame's own picture, for an atlas of several pages
};

// The first of the keys that the dictionary holds as text.
const String* firstString(const Dictionary& d, std::initializer_list<const char*> keys) {
    // Order decides: when both key names are present, the earlier one in the list wins.
    for (const char* key : keys)
        if (const String* s = d.valueForKey(key)) return s;
    return nullptr;
}

// A missing key leaves out untouched, so callers can preset a default. Text after the number is
// ignored, so "12px" reads as 12, while text that does not start with a number fails.
bool readNumber(const Dictionary& d, const char* key, float& out) {
    const String* s = d.valueForKey(key);
    if (!s) return false;
    char* end = nullptr;
    out = std::strtof(s->getCString(), &end);
    return end != s->getCString() && std::isfinite(out);
}

// Format 0: plain numbers.
bool readFormat0(const Dictionary& d, FrameEntry& e, std::string& why) {
    float x, y, w, h;
    if (!readNumber(d, "x", x) || !readNumber(d, "y", y) || !readNumber(d, "width", w) ||
        !readNumber(d, "height", h)) {
        why = "needs x, y, width and height";
        return false;
    }
    e.rect = {x, y, w, h};
    float ox = 0, oy = 0, ow = 0, oh = 0;
    // These four are optional, so the results are ignored and absent keys keep the zeros set
    // above.
    readNumber(d, "offsetX", ox);
    readNumber(d, "offsetY", oy);
    readNumber(d, "originalWidth", ow);
    readNumber(d, "originalHeight", oh);
    e.offset = {ox, oy};
    // The sign is dropped, so -64 becomes 64. A size left at zero is replaced by the rectangle's
    // size in addSpriteFramesWithFile.
    e.original = {std::fabs(ow), std::fabs(oh)};
    return true;
}

// Formats 1 to 3: geometry as text, under the older or the newer key names.
bool readFormatText(const Dictionary& d, FrameEntry& e, std::string& why) {
    const String* rect = firstString(d, {"frame", "textureRect"});
    if (!rect || !atlas::parseRect(rect->getString(), e.rect)) {
        why = rect ? "bad rectangle \"" + rect->getString() + "\"" : "has no rectangle";
        return false;
    }
    // A missing offset or source size is accepted and keeps the entry's default; text that is
    // present but malformed rejects the entry.
    if (const String* offset = firstString(d, {"offset", "spriteOffset"})) {
        if (!atlas::parseVec2(offset->getString(), e.offset)) {
            why = "bad offset \"" + offset->getString() + "\"";
            return false;
        }
    }
    if (const String* source = firstString(d, {"sourceSize", "spriteSourceSize"})) {
        if (!atlas::parseSize(source->getString(), e.original)) {
            why = "bad source size \"" + source->getString() + "\"";
            return false;
        }
    }
    if (const String* rotated = firstString(d, {"rotated", "textureRotated"}))
        e.rotated = rotated->boolValue();
    if (const String* page = d.valueForKey("textureFileName")) e.page = page->getString();
    if (const auto* aliases = d.get<Array>("aliases"))
        for (Ref* alias : *aliases)
            if (auto* s = dynamic_cast<String*>(alias)) e.aliases.push_back(s->getString());
    return true;
}

// The rectangle keeps the picture's upright size even when rotated. A 30x10 picture rotated at x =
// 100 covers 10 pixels across and 30 down, so its right edge is 110, not 130.
bool insideTexture(const FrameEntry& e, const Texture2D& texture) {
    // A rotated picture lies on its side in the texture.
    float w = e.rotated ? e.rect.size.height : e.rect.size.width;
    float h = e.rotated ? e.rect.size.width : e.rect.size.height;
    return e.rect.size.width > 0 && e.rect.size.height > 0 && e.rect.minX() >= 0 && e.rect.minY() >= 0 &&
           e.rect.minX() + w <= texture.getPixelsWide() && e.rect.minY() + h <= texture.getPixelsHigh();
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/", and a
    // path without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name of the atlas's (first) picture: the one in the metadata, else the property list's name
// with ".png".
std::string atlasPictureName(const std::string& plistPath, const Dictionary* metadata) {
    std::string name;
    if (metadata) {
        name = metadata->stringForKey("realTextureFileName");
        if (name.empty()) name = metadata->stringForKey("textureFileName");
    }
    if (!name.empty()) return name;
    std::size_t dot = plistPath.find_last_of('.');
    std::size_t slash = plistPath.find_last_of('/');
    // A dot counts as an extension only after the last slash. "ui/a.plist" becomes "ui/a.png",
    // while "v1.2/a" has its dot in the directory and becomes "v1.2/a.png".
    return plistPath.substr(0, dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                   ? dot
                                   : plistPath.size()) +
           ".png";
}

// A page of the atlas, looked for beside the property list first. It is decoded when a frame of it
// is first drawn; the frames' sizes come from the list.
Texture2D* pageTexture(const std::string& plistPath, const std::string& name) {
    std::string beside = directoryOf(plistPath) + name;
    FileUtils& files = FileUtils::getInstance();
    return TextureCache::getInstance().addImageDeferred(files.isFileExist(beside) ? beside : name);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plistName);
    if (path.empty()) {
        log("%s: atlas not found", plistName.c_str());
        return false;
    }
    // The key is the resolved path, so different names that lead to the same path load the atlas
    // once.
    if (loadedFiles_.count(path)) return true;
    RefPtr<Dictionary> root = PropertyList::readDictionary(path);
    if (!root) {
        log("%s: atlas is not a readable property list", path.c_str());
        return false;
    }
    const auto* frames = root->get<Dictionary>("frames");
    if (!frames) {
        log("%s: atlas has no \"frames\" dictionary", path.c_str());
        return false;
    }
    const auto* metadata = root->get<Dictionary>("metadata");
    // A list without metadata or without a format entry is read as format 0.
    int format = 0;
    if (metadata && metadata->valueForKey("format")) format = metadata->valueForKey("format")->intValue();
    if (format < 0 || format > 3) {
        log("%s: atlas format %d is not supported", path.c_str(), format);
        return false;
    }

    std::vector<FrameEntry> entries;
    for (const auto& [name, value] : *frames) {
        const auto* d = dynamic_cast<const Dictionary*>(value.get());
        FrameEntry e;
        e.name = name;
        // This text stands if the entry is not a dictionary; otherwise the failing reader
        // overwrites it with its own reason.
        std::string why = "is not a dictionary";
        if (!d || !(format == 0 ? readFormat0(*d, e, why) : readFormatText(*d, e, why))) {
            log("%s: frame \"%s\" %s", path.c_str(), name.c_str(), why.c_str());
            return false;
        }
        // Without a usable source size the picture is treated as untrimmed. The frame's placement
        // is computed from this size, so it must be positive.
        if (e.original.width <= 0 || e.original.height <= 0) e.original = e.rect.size;
        entries.push_back(std::move(e));
    }

    // Page names come from data: they must stay beside the atlas.
    const std::string firstPage = atlasPictureName(path, metadata);
    // Each page is fetched once however many frames use it, and the references keep the textures
    // alive until the frames have been made.
    std::map<std::string, RefPtr<Texture2D>> pages;
    for (const FrameEntry& e : entries) {
        const std::string& name = e.page.empty() ? firstPage : e.page;
        if (!e.page.empty() && !FileUtils::isSafeRelativeName(e.page)) {
            log("%s: frame \"%s\" names the unsafe page \"%s\"", path.c_str(), e.name.c_str(),
                e.page.c_str());
            return false;
        }
        if (pages.count(name)) continue;
        Texture2D* texture = pageTexture(path, name);
        if (!texture) {
            log("%s: atlas picture %s cannot be loaded", path.c_str(), name.c_str());
            return false;
        }
        pages[name] = texture;
    }
    // All entries are checked before the first one is stored; merging this loop with the next
    // would leave earlier frames behind when a later one fails.
    for (const FrameEntry& e : entries) {
        const Texture2D& texture = *pages[e.page.empty() ? firstPage : e.page];
        if (!insideTexture(e, texture)) {
            log("%s: frame \"%s\" lies outside its %dx%d picture", path.c_str(), e.name.c_str(),
                texture.getPixelsWide(), texture.getPixelsHigh());
            return false;
        }
    }
    for (const FrameEntry& e : entries) {
        RefPtr<SpriteFrame> frame = SpriteFrame::create(pages[e.page.empty() ? firstPage : e.page], e.rect,
                                                        e.rotated, e.offset, e.original);
        // A name already in the cache now leads to the new frame. Aliases share the same frame
        // object rather than getting copies.
        frames_[e.name] = frame;
        for (const std::string& alias : e.aliases)
            frames_[alias] = frame;
    }
    // Recorded only after success, so a failed atlas can be tried again.
    loadedFiles_.insert(path);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: no frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeAll() {
    // Both must be cleared together: with the path still recorded, loading the atlas again would
    // return true without bringing its frames back.
    frames_.clear();
    loadedFiles_.clear();
}

} // namespace engine

#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One character of a bitmap font, in the pixels of its page picture (origin top left, y down).
struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// A bitmap font as described by its text .fnt file: metrics, page pictures, glyphs and kerning.
class BMFontConfig : public Ref {
public:
    // Limits that keep a damaged or hostile file from costing unbounded memory or overflowing
    // the layout arithmetic.
    static constexpr int kMaxPages = 16;
    static constexpr int kMaxGlyphs = 65536;
    static constexpr int kMaxKernings = 1 << 18;
    static constexpr int kMaxMetric = 1 << 16; // pixels: page sizes, coordinates, offsets, advances
    static constexpr uint32_t kMaxCodePoint = 0x10FFFF;

    // Parses the text of a .fnt file; touches no file and no texture. Returns an autoreleased
    // config, or null after logging "<nameForLog>: <reason>" when the text is malformed.
    static BMFontConfig* parse(const char* text, std::size_t size, const std::string& nameForLog);

    const std::string& getFace() const { return face_; }
    int getFontSize() const { return fontSize_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    // Page picture names as written in the file (relative to the .fnt's directory), by page id.
    const std::vector<std::string>& getPageFiles() const { return pages_; }

    // Null when the font has no such character.
    const BMFontGlyph* findGlyph(uint32_t codePoint) const;
    std::size_t getGlyphCount() const { return glyphs_.size(); }
    // Extra pen advance in pixels between `first` and `second`; 0 when the pair is not listed.
    int getKerning(uint32_t first, uint32_t second) const;
    std::size_t getKerningCount() const { return kernings_.size(); }

    // Full path of the file it was loaded from (empty for parsed text).
    const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    friend class BMFontParser;
    BMFontConfig() = default;
    static uint64_t pairKey(uint32_t first, uint32_t second) { return (uint64_t{first} << 32) | second; }

    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0, base_ = 0, scaleW_ = 0, scaleH_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    std::string path_;
};

// Parsed fonts by full path, so that every label of a font shares one config.
class BMFontCache {
public:
    static BMFontCache& getInstance();
    // Resolves `fntName` through FileUtils and parses it once; null (with a log line naming the
    // file and the reason) when it is missing, unreadable, malformed or names an unsafe page.
    BMFontConfig* load(const std::string& fntName);
    void clear() { configs_.clear(); }

private:
    std::unordered_map<std::string, RefPtr<BMFontConfig>> configs_;
};

// A string laid out in a font, in pixels with the origin at the lower left of the text box (y up).
struct BMFontLayout {
    struct Quad {
        int page = 0;
        Rect srcPixels; // in the page picture, origin top left
        Rect local;     // in the text box, origin lower left, y up
    };
    std::vector<Quad> quads;
    // Width: the longest line's pen advance including kerning; height: line height × lines.
    float widthPixels = 0;
    float heightPixels = 0;
    int lines = 0;

    // `utf8` may hold newlines; characters the font lacks (and invalid bytes) are skipped.
    static BMFontLayout build(const BMFontConfig& font, std::string_view utf8);
};

} // namespace engine

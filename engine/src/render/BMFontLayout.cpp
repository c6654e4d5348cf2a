/*
 * Places the glyphs of a UTF-8 string as quads in a pixel box. build decodes one code point at a
 * time and moves a pen along the line by kerning and advance, then turns the y axis over once the
 * line count gives the height. Bytes that do not decode and characters the font lacks take no
 * room.
 */
#include "engine/BMFontConfig.h"

#include <algorithm>

namespace engine {

namespace {

// Cannot clash with a decoded value, as four-byte sequences hold at most 21 bits.
constexpr uint32_t kInvalidCodePoint = 0xFFFFFFFFu;

// Decodes one UTF-8 sequence at `i` and moves past it; an invalid sequence gives
// kInvalidCodePoint and moves one byte on.
uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kInvalidCodePoint;
    }
    // A sequence cut off by the end of the string is refused before its missing bytes are read.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kInvalidCodePoint;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kInvalidCodePoint;
        }
        // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // minimum refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogates are refused as
    // well, since they are not characters.
    if (cp < minimum || cp > BMFontConfig::kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalidCodePoint;
    return cp;
}

} // namespace

BMFontLayout BMFontLayout::build(const BMFontConfig& font, std::string_view utf8) {
    BMFontLayout out;
    if (utf8.empty()) return out;

    // First pass in pixels with y down from the top of the box; flipped once the height is known.
    // The pen is 64-bit so that a long string of wide advances cannot overflow.
    const int64_t lineHeight = font.getLineHeight();
    int64_t pen = 0;
    int64_t widest = 0;
    int line = 0;
    uint32_t previous = kInvalidCodePoint;
    for (std::size_t i = 0; i < utf8.size();) {
        uint32_t cp = nextCodePoint(utf8, i);
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++line;
            previous = kInvalidCodePoint;
            continue;
        }
        const BMFontGlyph* glyph = cp == kInvalidCodePoint ? nullptr : font.findGlyph(cp);
        // previous stays as it was, so kerning joins the glyphs on either side of the skipped one.
        if (!glyph) continue;
        if (previous != kInvalidCodePoint) pen += font.getKerning(previous, cp);
        // A glyph without area gets no quad but still moves the pen, as a space needs.
        if (glyph->width > 0 && glyph->height > 0) {
            Quad q;
            q.page = glyph->page;
            q.srcPixels = Rect(static_cast<float>(glyph->x), static_cast<float>(glyph->y),
                               static_cast<float>(glyph->width), static_cast<float>(glyph->height));
            q.local = Rect(static_cast<float>(pen + glyph->xOffset),
                           static_cast<float>(line * lineHeight + glyph->yOffset),
                           static_cast<float>(glyph->width), static_cast<float>(glyph->height));
            out.quads.push_back(q);
        }
        pen += glyph->xAdvance;
        previous = cp;
    }
    widest = std::max(widest, pen);

    // Text that ends in a newline has an empty last line, and it counts.
    out.lines = line + 1;
    out.widthPixels = static_cast<float>(widest);
    out.heightPixels = static_cast<float>(out.lines * lineHeight);
    // With height 40, a glyph 10 high at y 23 moves to 40 - 23 - 10 = 7, the place of its bottom
    // edge.
    for (Quad& q : out.quads)
        q.local.origin.y = out.heightPixels - q.local.origin.y - q.local.size.height; // now y up
    return out;
}

} // namespace engine

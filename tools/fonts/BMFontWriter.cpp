/*
 * Sets each glyph of a pixel font as its own outlined picture, packs these into rows on one page,
 * and writes the page with a text file describing it. Positions are settled first, since the page
 * size depends on them. The lists of placements and pictures share their indexes: the first feeds
 * the char lines, and both together feed the copy onto the page.
 */
#include "BMFontWriter.h"

#include <fstream>
#include <sstream>

namespace fonts {

namespace {

constexpr int kPageWidth = 1024; // pixels; rows of glyphs wrap at this width
constexpr int kGap = 2;          // clear pixels between glyphs on the page

struct Placed {
    char c = 0;
    int x = 0, y = 0, w = 0, h = 0, advance = 0;
};

} // namespace

bool writeBMFont(const pixelart::PixelFont& font, const FontStyle& style, const std::string& dir,
                 std::string& error) {
    const int cell = style.cell;
    // Every glyph picture is the full line high (outline ring included), so yoffset is 0 and the
    // baseline is the ring plus the ascent.
    const int lineHeight = (font.height() + 2) * cell;
    // For a font nine rows high at cell 3 the line is (9 + 2) * 3 = 33 pixels and the baseline
    // lies at (1 + 7) * 3 = 24.
    const int base = (1 + pixelart::PixelFont::kAscent) * cell;

    std::vector<Placed> placed;
    std::vector<pixelart::Image> pictures;
    int x = kGap, y = kGap, rowBottom = 0, pageW = 0;
    for (const auto& [c, grid] : font.glyphs()) {
        Placed p;
        p.c = c;
        // The ring is left out of the advance: a glyph 3 wide at cell 3 advances 12 while its
        // picture is 15 wide, so neighbouring rings overlap in the one-cell gap.
        p.advance = (grid.width() + 1) * cell;
        // A space takes no room on the page but still needs its advance; the empty picture keeps
        // the two lists in step.
        if (c == ' ') {
            placed.push_back(p);
            pictures.emplace_back();
            continue;
        }
        pixelart::Image art = font.render(std::string(1, c), cell, style.ink, style.outline);
        // The gap on the right counts towards the limit, so it also separates the last glyph of a
        // row from the page edge.
        if (x + art.width() + kGap > kPageWidth) x = kGap, y = rowBottom + kGap;
        p.x = x, p.y = y, p.w = art.width(), p.h = art.height();
        x += art.width() + kGap;
        rowBottom = std::max(rowBottom, y + art.height());
        pageW = std::max(pageW, x);
        placed.push_back(p);
        pictures.push_back(std::move(art));
    }
    // Both sides are rounded up to a power of two: one row ending at 35 needs 37 with its gap and
    // gets 64.
    int pageH = 1;
    while (pageH < rowBottom + kGap)
        pageH *= 2;
    int pageWidth = 1;
    while (pageWidth < pageW)
        pageWidth *= 2;
    pixelart::Image page(pageWidth, pageH);
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (!pictures[i].empty()) page.copy(pictures[i], placed[i].x, placed[i].y);

    const std::string pageFile = style.name + ".png";
    // The page goes first because savePng creates missing directories, which the ofstream below
    // does not do.
    if (!pixelart::savePng(page, dir + "/" + pageFile, error)) return false;

    std::ostringstream fnt;
    fnt << "info face=\"" << style.name << "\" size=" << lineHeight
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing="
        << kGap << "," << kGap << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth
        << " scaleH=" << pageH << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    fnt << "chars count=" << placed.size() << "\n";
    // The cast keeps ids of characters above 127 positive where char is signed.
    for (const Placed& p : placed)
        fnt << "char id=" << int(static_cast<unsigned char>(p.c)) << " x=" << p.x << " y=" << p.y
            << " width=" << p.w << " height=" << p.h << " xoffset=0 yoffset=0 xadvance=" << p.advance
            << " page=0 chnl=15\n";

    const std::string path = dir + "/" + style.name + ".fnt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << fnt.str();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace fonts

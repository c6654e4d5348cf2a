/*
 * Checks the sheet parser and the pixel font on sources held in string literals, so no asset files
 * are needed. The font tests go through parseSheet as well, which means a parser fault can fail
 * them too. Expected sizes and colours are worked out by hand from the small grids.
 */
#include "PixelArt.h"
#include "PixelFont.h"

#include <gtest/gtest.h>

namespace {

using pixelart::Rgba;

// The grid of a.png is 3 by 2, so scale 2 makes it 6 by 4. One row has the closing '|' and the
// other does not, and both must count as three wide.
TEST(PixelArtSheet, ReadsPalettesScaleAndBorrowedGrids) {
    const char* source = "palette base\n"
                         "k #102030\n"
                         "r #ff0000\n"
                         "palette warm from base\n"
                         "r #ff8000\n"
                         "scale 2\n"
                         "picture a.png palette=warm note=x\n"
                         "|.kr|\n"
                         "|rrk\n"
                         "picture b.png like=a.png scale=1\n"
                         "k #ffffff\n";
    pixelart::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pixelart::parseSheet(source, "mem", sheet, error)) << error;
    const pixelart::Picture* a = sheet.find("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->option("note"), "x");
    EXPECT_EQ(a->image.width(), 6);
    EXPECT_EQ(a->image.height(), 4);
    EXPECT_TRUE(a->image.at(0, 0).transparent());
    // Pixel (5, 1) halves to grid cell (2, 0), the 'r' of ".kr"; #ff8000 is 255, 128, 0.
    EXPECT_EQ(a->image.at(5, 1), (Rgba{255, 128, 0, 255})) << "the derived palette overrides its base";
    // Cell (1, 0) is 'k', which the warm palette does not define itself, so #102030 has to come
    // through from base.
    EXPECT_EQ(a->image.at(2, 0), (Rgba{16, 32, 48, 255}));

    const pixelart::Picture* b = sheet.find("b.png");
    ASSERT_NE(b, nullptr);
    // The 3 comes from scale=1 on its own line, although scale 2 is in force and a.png was drawn
    // with it.
    EXPECT_EQ(b->image.width(), 3) << "a borrowed grid keeps its own scale";
    EXPECT_EQ(b->image.at(1, 0), (Rgba{255, 255, 255, 255})) << "its own entries recolour the borrowed grid";
    EXPECT_EQ(b->image.at(2, 0), (Rgba{255, 128, 0, 255})) << "the rest keeps the model's colours";
}

TEST(PixelArtSheet, ReportsTheLineOfEveryMistake) {
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"palette p\nk #000000\npicture a.png palette=p\n|kk\n|k\n", "mem:4: a.png: row 2 is 1 wide, not 2"},
        {"picture a.png\n|kx\n", "mem:2: a.png: row 1: no colour for 'k'"},
        {"picture a.png\n|..\nk #000000\n", "mem:3: colour entry after the grid rows"},
        {"picture a.png\n|k\n", "mem:2: a.png: row 1: no colour for 'k'"},
        {"|..\n", "mem:1: grid row outside a picture"},
        {"picture a.png palette=nope\n|.\n", "mem:1: unknown palette nope"},
        {"palette p\nk #12345\n", "mem:2: bad colour #12345"},
        {"picture a.png\n|.\npicture b.png like=a.png\n|.\n",
         "mem:4: a picture drawn like another one has no rows"},
        {"picture a.png like=zz.png\n", "mem:1: like=zz.png: no such picture above"},
        {"picture a.png\n", "mem:1: picture a.png has no rows"},
        {"frame a.png\n", "mem:1: unknown directive frame"},
    };
    for (const auto& c : cases) {
        // parseSheet appends, so a shared sheet would let pictures and palettes of one case be
        // found by the next.
        pixelart::Sheet sheet;
        std::string error;
        EXPECT_FALSE(pixelart::parseSheet(c.source, "mem", sheet, error)) << c.source;
        // rfind from position 0 can match only at the start, so this is a prefix test and the
        // message may go on after the expected text.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "source:\n" << c.source << "error: " << error;
    }
}

TEST(PixelFont, SetsTextWithOneClearColumnAndAnOptionalRing) {
    pixelart::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pixelart::parseSheet("palette f\nX #ffffff\n"
                                     "picture I palette=f\n|X\n|X\n|X\n"
                                     "picture space palette=f\n|..\n|..\n|..\n"
                                     "picture O palette=f\n|XXX\n|X.X\n|XXX\n",
                                     "mem", sheet, error))
        << error;
    pixelart::PixelFont font;
    ASSERT_TRUE(font.load(sheet, error)) << error;
    // The terms are I, gap, space, gap, I: the space is an ordinary glyph two columns wide, with a
    // gap on each side.
    EXPECT_EQ(font.measure("I I"), 1 + 1 + 2 + 1 + 1);
    // Two one-column glyphs and their gap make 3 font pixels. At cell 2 the gap covers picture
    // columns 2 and 3.
    const pixelart::Image plain = font.render("II", 2, Rgba{255, 0, 0, 255});
    EXPECT_EQ(plain.width(), 3 * 2);
    EXPECT_TRUE(plain.at(2, 0).transparent()) << "the column between glyphs stays clear";
    const pixelart::Image ringed = font.render("I", 1, Rgba{255, 0, 0, 255}, Rgba{0, 0, 0, 255});
    EXPECT_EQ(ringed.width(), 3);
    EXPECT_EQ(ringed.height(), 5);
    // The ink starts at (1, 1) and touches this pixel only diagonally, so a four-way ring would
    // leave it clear.
    EXPECT_EQ(ringed.at(0, 0), (Rgba{0, 0, 0, 255})) << "the ring closes the corners too";
    EXPECT_EQ(ringed.at(1, 2), (Rgba{255, 0, 0, 255}));
    // The 3 by 3 letter moves by one pixel for the ring, which puts its hole at (2, 2), closed off
    // from the border by ink.
    const pixelart::Image hole = font.render("O", 1, Rgba{255, 0, 0, 255}, Rgba{0, 0, 0, 255});
    EXPECT_TRUE(hole.at(2, 2).transparent()) << "the ring stays outside: holes remain open";
    EXPECT_EQ(hole.at(0, 2), (Rgba{0, 0, 0, 255}));
}

// Pictures of different heights are fine in a sheet, so parsing must succeed; the font is what
// refuses them. A comes first and sets the height to 2, so the message has to name B.
TEST(PixelFont, RefusesGlyphsOfDifferentHeights) {
    pixelart::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pixelart::parseSheet(
        "palette f\nX #ffffff\npicture A palette=f\n|X\n|X\npicture B palette=f\n|X\n", "mem", sheet, error));
    pixelart::PixelFont font;
    EXPECT_FALSE(font.load(sheet, error));
    EXPECT_NE(error.find("'B'"), std::string::npos) << error;
}

} // namespace

/*
 * Writes a two-glyph font to a temporary directory and reads it back with the engine's own parser
 * and layout code. This ties the writer to the reader: a change of the text format or the metrics
 * on one side alone makes the test fail.
 */
#include "BMFontWriter.h"

#include "engine/BMFontConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(BMFontWriter, EngineReadsTheFontWithTheMetricsItWasSetWith) {
    pixelart::Sheet sheet;
    std::string error;
    // Two glyphs of the font's real height: 7 rows above the baseline, 2 below.
    ASSERT_TRUE(
        pixelart::parseSheet("palette f\nX #ffffff\n"
                             "picture A palette=f\n|XXX\n|X.X\n|XXX\n|X.X\n|X.X\n|X.X\n|X.X\n|...\n|...\n"
                             "picture space palette=f\n|..\n|..\n|..\n|..\n|..\n|..\n|..\n|..\n|..\n",
                             "mem", sheet, error))
        << error;
    pixelart::PixelFont font;
    ASSERT_TRUE(font.load(sheet, error)) << error;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("zq_font_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // With cell 3, a metric left in font pixels by mistake differs from the expected value.
    fonts::FontStyle style{"tiny", 3, pixelart::Rgba{255, 255, 255, 255}, pixelart::Rgba{0, 0, 0, 255}};
    ASSERT_TRUE(fonts::writeBMFont(font, style, dir.string(), error)) << error;

    std::ifstream in(dir / "tiny.fnt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string fnt = text.str();
    engine::BMFontConfig* config = engine::BMFontConfig::parse(fnt.data(), fnt.size(), "tiny.fnt");
    // The checks below go through this pointer, so the test has to stop here on null.
    ASSERT_NE(config, nullptr) << fnt;
    EXPECT_EQ(config->getLineHeight(), (9 + 2) * 3) << "nine rows and the ring, three pixels each";
    EXPECT_EQ(config->getBase(), (1 + 7) * 3) << "the ring and the seven rows above the baseline";
    ASSERT_EQ(config->getPageFiles().size(), 1u);
    EXPECT_TRUE(fs::exists(dir / config->getPageFiles()[0]));
    const engine::BMFontGlyph* a = config->findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xAdvance, (3 + 1) * 3) << "the glyph and one clear column";
    // The picture is 15 wide against an advance of 12, because the ring adds to the width only.
    EXPECT_EQ(a->width, (3 + 2) * 3) << "the glyph and its ring";
    const engine::BMFontGlyph* space = config->findGlyph(' ');
    ASSERT_NE(space, nullptr);
    // The space has no ink, so its advance is all the layout gets from it: two columns and the gap
    // make 9.
    EXPECT_EQ(space->xAdvance, (2 + 1) * 3);

    const engine::BMFontLayout layout = engine::BMFontLayout::build(*config, "A A");
    // The line is the sum of the advances, 33 in all; the last A counts with its 12, not its 15
    // picture pixels.
    EXPECT_FLOAT_EQ(layout.widthPixels, float(12 + 9 + 12));
    fs::remove_all(dir);
}

} // namespace

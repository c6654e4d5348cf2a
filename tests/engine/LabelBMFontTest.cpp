/*
 * Checks bitmap font text in three stages: parsing a font description into a BMFontConfig, laying
 * out a string as quads with BMFontLayout, and drawing it through a LabelBMFont node. Parsing and
 * layout work on text in memory, while the label cases need a content root on disk, the shared
 * font cache and a screen with two pixels to the point. Sizes are therefore pixels in the layout
 * cases and points in the label cases. Refused input is judged by a null result together with the
 * captured log.
 */
#include "engine/LabelBMFont.h"
#include "EngineTestSupport.h"
#include "engine/BMFontConfig.h"
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

constexpr Color4B kPageColour{255, 255, 255, 255};

// The parser gets a pointer and a length, and the name only serves to prefix its log lines.
// Callers that go on using the font hold the result in a RefPtr; those that expect a refusal
// compare it with null directly.
BMFontConfig* parseText(const std::string& text, const std::string& name = "test.fnt") {
    return BMFontConfig::parse(text.data(), text.size(), name);
}

TEST(LabelBMFontConfig, ParsesMetricsGlyphsKerningAndQuotedFace) {
    LogCapture logs;
    std::string text = readFixture("fonts/tiny.fnt");
    ASSERT_FALSE(text.empty());
    RefPtr<BMFontConfig> font = parseText(text, "tiny.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Tiny Test Sans");
    EXPECT_EQ(font->getFontSize(), 16);
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    EXPECT_EQ(font->getScaleW(), 64);
    EXPECT_EQ(font->getScaleH(), 32);
    EXPECT_EQ(font->getPageFiles(), std::vector<std::string>{"tiny.png"});

    const BMFontGlyph* a = font->findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->height, 12);
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 2);
    EXPECT_EQ(a->xAdvance, 12);
    EXPECT_EQ(font->findGlyph('B')->x, 10);
    EXPECT_EQ(font->getKerning('A', 'B'), -2);
    // Kerning belongs to an ordered pair, so the reverse of a listed pair gives 0 rather than the
    // same amount.
    EXPECT_EQ(font->getKerning('B', 'A'), 0);

    // 'C' reaches past the 64-pixel page: left out, and said so.
    EXPECT_EQ(font->findGlyph('C'), nullptr);
    // The four are A, B, the space and é; the glyph that was left out is not counted.
    EXPECT_EQ(font->getGlyphCount(), 4u);
    EXPECT_TRUE(logs.contains("tiny.fnt: 1 chars outside their page"));
}

TEST(LabelBMFontConfig, AcceptsWindowsLineEndingsAndLaterFieldsWin) {
    // Neither an info line nor a base is given, so both are optional. If the carriage return
    // stayed attached to the last value, "6\r" would be a bad number and the font would be
    // refused.
    RefPtr<BMFontConfig> font = parseText("common lineHeight=9 scaleW=8 scaleH=8 pages=1\r\n"
                                          "page id=0 file=\"my page.png\"\r\n"
                                          "char id=65 x=0 y=0 width=4 height=4 xadvance=5 xadvance=6\r\n");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getPageFiles()[0], "my page.png");
    EXPECT_EQ(font->findGlyph('A')->xAdvance, 6);
}

TEST(LabelBMFontConfig, MalformedInputIsRefusedWithTheReason) {
    const std::string header =
        "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\npage id=0 file=a.png\n";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The huge counts are refused from the declared number alone, as no such entries follow. The
    // code point 1114112 is 0x110000, one past the last one Unicode has. Both truncated cases end
    // without a newline, so the last line must be parsed even when it is cut off.
    const Case cases[] = {
        {"empty file", "", "no common line"},
        {"no common line", "info face=x\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n",
         "char before common"},
        {"missing page", "common lineHeight=20 scaleW=64 scaleH=32 pages=2\npage id=0 file=a.png\n",
         "missing page 1"},
        {"page without file", "common lineHeight=20 scaleW=64 scaleH=32 pages=1\npage id=0\n",
         "page 0 has no file"},
        {"page id beyond pages", header + "page id=1 file=b.png\n", "'id' out of range"},
        {"truncated char line", header + "char id=65 x=0 y=0 wid", "line 3: missing 'width'"},
        {"truncated value", "common lineHeight=", "line 1: bad number for 'lineHeight'"},
        {"unterminated quote", "info face=\"Tiny Te", "unterminated quote in 'face'"},
        {"number with junk", header + "char id=65 x=0 y=0 width=4px height=4 xadvance=4\n",
         "bad number for 'width'"},
        {"negative width", header + "char id=65 x=0 y=0 width=-4 height=4 xadvance=4\n",
         "'width' out of range"},
        {"negative height", header + "char id=65 x=0 y=0 width=4 height=-1 xadvance=4\n",
         "'height' out of range"},
        {"negative x", header + "char id=65 x=-3 y=0 width=4 height=4 xadvance=4\n", "'x' out of range"},
        {"negative page size", "common lineHeight=20 scaleW=-64 scaleH=32 pages=1\n",
         "'scaleW' out of range"},
        {"zero line height", "common lineHeight=0 scaleW=64 scaleH=32 pages=1\n",
         "'lineHeight' out of range"},
        {"huge page count", "common lineHeight=20 scaleW=64 scaleH=32 pages=100000\n",
         "'pages' out of range"},
        {"huge page size", "common lineHeight=20 scaleW=99999999 scaleH=32 pages=1\n",
         "'scaleW' out of range"},
        {"huge char count", header + "chars count=99999999\n", "too many chars: 99999999"},
        {"char count past 64 bits", header + "chars count=99999999999999999999999\n",
         "bad number for 'count'"},
        {"negative char count", header + "chars count=-1\n", "'count' out of range"},
        {"huge kerning count", header + "kernings count=4000000000\n", "too many kernings"},
        {"code point past unicode", header + "char id=1114112 x=0 y=0 width=1 height=1 xadvance=1\n",
         "'id' out of range"},
        {"huge advance", header + "char id=65 x=0 y=0 width=1 height=1 xadvance=2147483647\n",
         "'xadvance' out of range"},
        {"kerning without amount", header + "kerning first=65 second=66\n", "missing 'amount'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        EXPECT_EQ(parseText(c.text, "bad.fnt"), nullptr);
        // A single line means that parsing stops at the first fault instead of reporting what
        // follows from it.
        ASSERT_EQ(logs.lines.size(), 1u);
        // rfind with position 0 can only match at the start, so this asks whether the line begins
        // with the font's name.
        EXPECT_EQ(logs.lines[0].rfind("bad.fnt: ", 0), 0u) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(c.reason), std::string::npos) << logs.lines[0];
    }
}

TEST(LabelBMFontConfig, TooManyGlyphLinesAreRefused) {
    // A font that lists more distinct characters than any page could hold.
    std::string text = "common lineHeight=1 scaleW=1 scaleH=1 pages=1\npage id=0 file=a.png\n";
    // The bound is inclusive, so the ids 0 to kMaxGlyphs make one glyph more than the limit. Each
    // fits the 1 x 1 page, and no chars count is declared, so the refusal has to come from
    // counting the char lines themselves.
    for (int id = 0; id <= BMFontConfig::kMaxGlyphs; ++id)
        text += "char id=" + std::to_string(id) + " x=0 y=0 width=1 height=1 xadvance=1\n";
    LogCapture logs;
    EXPECT_EQ(parseText(text), nullptr);
    EXPECT_TRUE(logs.contains("more than 65536 chars"));
}

// One string with its expected box in pixels. The quads count only what is drawn, so a space adds
// to the width but not to this number.
struct LayoutCase {
    const char* text;
    float width;
    float height;
    std::size_t quads;
};

// The width is that of the widest line: AB is 12 - 2 + 10 = 20, BA is 12 + 10 = 22 without
// kerning, and A, space, B is 12 + 6 + 10 = 28. A?B also gives 20, so a skipped character does not
// break the kerning pair as a space does. Each line adds 20 to the height even if nothing on it is
// drawn, but the empty string has no line at all. The invalid UTF-8 literal is split before its A
// because a hex escape would otherwise swallow that letter as another digit.
TEST(LabelBMFontLayout, WidthIsPenAdvanceWithKerningAndHeightIsLines) {
    RefPtr<BMFontConfig> font = parseText(readFixture("fonts/tiny.fnt"));
    ASSERT_TRUE(font);
    // Advances: A 12, B 10, space 6, é 9; kerning A→B -2.
    const LayoutCase cases[] = {
        {"AB", 20, 20, 2},
        {"BA", 22, 20, 2},
        {"A B", 28, 20, 2},     // the space draws nothing and breaks the kerning pair
        {"AB\nA", 20, 40, 3},   // the longest line
        {"A\nAB\n", 20, 60, 3}, // a trailing newline starts an empty line
        {"A?B", 20, 20, 2},     // unknown characters are skipped as if absent
        {"C", 0, 20, 0},        // a glyph left out of the font
        {"\xC3\xA9", 9, 20, 1}, // UTF-8
        {"\xFF\xC3"
         "A",
         12, 20, 1}, // invalid bytes are skipped
        {"", 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        BMFontLayout layout = BMFontLayout::build(*font, c.text);
        // Exact comparison works here because the metrics are small whole numbers, which a float
        // holds without rounding.
        EXPECT_EQ(layout.widthPixels, c.width);
        EXPECT_EQ(layout.heightPixels, c.height);
        EXPECT_EQ(layout.quads.size(), c.quads);
    }
}

TEST(LabelBMFontLayout, GlyphsSitAtTheirOffsetsFromTheTopOfTheirLine) {
    RefPtr<BMFontConfig> font = parseText(readFixture("fonts/tiny.fnt"));
    ASSERT_TRUE(font);
    BMFontLayout layout = BMFontLayout::build(*font, "AB\nA");
    ASSERT_EQ(layout.quads.size(), 3u);
    // Box 40 pixels high, y up: the first line's glyphs hang 2 pixels below its top.
    EXPECT_EQ(layout.quads[0].local, Rect(1, 26, 10, 12));
    EXPECT_EQ(layout.quads[1].local, Rect(10, 26, 8, 12));
    EXPECT_EQ(layout.quads[1].srcPixels, Rect(10, 0, 8, 12));
    EXPECT_EQ(layout.quads[2].local, Rect(1, 6, 10, 12));
}

// A content root in a fresh directory holding the fixture font and its page picture.
class LabelBMFontFiles : public ::testing::Test {
protected:
    // The font cache outlives a single test and the tests use the same relative font name, so it
    // is emptied before the label is created. The picture has the 64 x 32 size that the font
    // declares for its page.
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        writeFile(root_ / "fonts/tiny.fnt", readFixture("fonts/tiny.fnt"));
        writePicture(root_ / "fonts/tiny.png", 64, 32, kPageColour);
        BMFontCache::getInstance().clear();
    }
    // This runs before the members are destroyed, so cached fonts and the director's state go
    // while the screen and the content root still exist.
    void TearDown() override {
        BMFontCache::getInstance().clear();
        Director::getInstance().reset();
    }

    // The order of the members matters: root_ is read from dir_, and assets_ from root_.
    // Destruction runs backwards, so the asset root is withdrawn before its directory goes.
    GameScreen screen_;
    TempDir dir_{"label-bmfont"};
    const fs::path root_ = dir_.path();
    ScopedAssetRoot assets_{root_.string()};
};

TEST_F(LabelBMFontFiles, ContentSizeIsTheLaidOutTextInPoints) {
    LabelBMFont* label = LabelBMFont::create("AB", "fonts/tiny.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), Size(10, 10)); // 20 x 20 pixels at content scale 2
    EXPECT_EQ(label->getString(), "AB");

    label->setString("AB\nA B");
    EXPECT_EQ(label->getString(), "AB\nA B");
    // The second line is the wider one: 28 x 40 pixels, halved to points.
    EXPECT_EQ(label->getContentSize(), Size(14, 20));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));

    // A second label of the font shares the parsed file.
    LabelBMFont* other = LabelBMFont::create("x %d", "fonts/tiny.fnt");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getConfig(), label->getConfig());
}

// Colours multiply channel by channel down the tree: yellow (255, 255, 0) times magenta (255, 0,
// 255) leaves red, and the parent's opacity of 128 passes through the label's full 255 unchanged.
TEST_F(LabelBMFontFiles, DrawsEachGlyphFromItsPageWithTheDisplayedColour) {
    RefPtr<Node> parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor({255, 255, 0});
    LabelBMFont* label = LabelBMFont::create("AB", "fonts/tiny.fnt");
    ASSERT_NE(label, nullptr);
    label->setColor({255, 0, 255});
    label->setPosition(100, 50);
    parent->addChild(label);

    RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity(), 255, {255, 255, 255});
    ASSERT_EQ(renderer.textures.size(), 2u);
    EXPECT_NE(renderer.textures[0], nullptr);
    // The limits start beyond any real coordinate, so the first vertex replaces them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex& v : renderer.vertices) {
        EXPECT_EQ(v.color, (Color4B{255, 0, 0, 128}));
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // The 10 x 10 point box is centred on (100, 50): glyph A starts half a point in, B ends at 9;
    // both hang 1 point below the top and are 6 points high.
    EXPECT_FLOAT_EQ(minX, 95.5f);
    EXPECT_FLOAT_EQ(maxX, 104.0f);
    EXPECT_FLOAT_EQ(minY, 48.0f);
    EXPECT_FLOAT_EQ(maxY, 54.0f);

    // A fully transparent label must issue no drawing at all, not merely drawing with alpha 0.
    label->setOpacity(0);
    renderer.textures.clear();
    parent->visit(renderer, AffineTransform::identity(), 255, {255, 255, 255});
    EXPECT_TRUE(renderer.textures.empty());
}

TEST_F(LabelBMFontFiles, FontsThatCannotBeLoadedGiveNullAndALogLine) {
    const std::string common = "common lineHeight=20 scaleW=64 scaleH=32 pages=1\n";
    writeFile(root_ / "fonts/nopage.fnt", common + "page id=0 file=missing.png\n");
    // Page names are relative to the font's own directory, so this one leads to the picture that
    // SetUp wrote. The refusal is thus due to the form of the name and not to a missing file.
    writeFile(root_ / "fonts/escape.fnt", common + "page id=0 file=../fonts/tiny.png\n");
    writeFile(root_ / "fonts/broken.fnt", "common lineHeight=20 scaleW=64\n");
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"fonts/none.fnt", "fonts/none.fnt: font file not found"},
        {"fonts/nopage.fnt", "fonts/nopage.fnt: page picture 'missing.png' could not be loaded"},
        {"fonts/escape.fnt", "fonts/escape.fnt: unsafe page file name '../fonts/tiny.png'"},
        {"fonts/broken.fnt", "fonts/broken.fnt: line 1: missing 'scaleH'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture logs;
        EXPECT_EQ(LabelBMFont::create("AB", c.file), nullptr);
        EXPECT_TRUE(logs.contains(c.reason)) << (logs.lines.empty() ? "no log" : logs.lines.back());
    }
}

} // namespace

/*
 * Exercises labels drawn from TrueType fonts, from choosing the font file through rendering the
 * text into a texture to drawing that texture tinted. A face that the temporary asset root lacks
 * falls back to a system font, and a font copied into that root must be found there instead. What
 * the machine has installed varies, so the tests that need real glyphs skip themselves and compare
 * sizes loosely. The fixture captures the log from its construction on, since the fallback and
 * refused sizes are reported there.
 */
#include "engine/LabelTTF.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// The font that fonts-dejavu-core installs; the tests that need a real font skip without it.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// As members are built in order of declaration, dir_ has to come before root_ and root_ before
// assets_. TearDown resets the director while all of them are still alive.
class LabelTTFTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root_.empty()); }
    void TearDown() override { Director::getInstance().reset(); }
    // A label in a font the asset root lacks, so that the system font stands in.
    LabelTTF* systemLabel(const std::string& text, float size = 12) {
        LabelTTF* label = LabelTTF::create(text, "NoSuchFace", size);
        // Null is an acceptable outcome only on a machine without the font; with it installed the
        // failure is recorded here, so that the caller's skip cannot hide it.
        if (!label && fs::exists(kDejaVu)) ADD_FAILURE() << "the system font is installed but was not used";
        return label;
    }

    GameScreen screen_;
    TempDir dir_{"label-ttf"};
    const fs::path root_ = dir_.path();
    ScopedAssetRoot assets_{root_.string()};
    LogCapture logs_;
};

TEST_F(LabelTTFTest, SystemFontRendersWhiteGlyphsSizedInPoints) {
    LabelTTF* label = systemLabel("STAGE 1");
    if (!label) GTEST_SKIP() << "no system font installed";
    EXPECT_FALSE(label->getFontPath().empty());
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(label->getTexture(), nullptr);
    const Size size = label->getContentSize();
    // The texture is measured in pixels and the label in points, at two pixels to the point.
    EXPECT_EQ(size.width * 2, static_cast<float>(label->getTexture()->getPixelsWide()));
    EXPECT_EQ(size.height * 2, static_cast<float>(label->getTexture()->getPixelsHigh()));
    // A 12-point font: a line is a little taller than the size, the text several sizes wide.
    EXPECT_GT(size.height, 12 * 0.9f);
    EXPECT_LT(size.height, 12 * 2.0f);
    EXPECT_GT(size.width, 12 * 3.0f);
    bool fallbackLogged = false;
    for (const std::string& l : logs_.lines)
        fallbackLogged |= l.find("NoSuchFace: font not found, using") == 0;
    EXPECT_TRUE(fallbackLogged);

    // Tinting multiplies the picture, so every inked pixel must be white.
    SDL_Surface* s = label->getTexture()->getSurface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_LockSurface(s), 0);
    int inked = 0, notWhite = 0;
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may include padding, so a quarter of it is the step between
        // rows of 32-bit pixels.
        const auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            // The colour of a fully transparent pixel never shows, so it is not judged. Partly
            // covered edge pixels are, and they must carry their softness in alpha alone.
            if (a == 0) continue;
            ++inked;
            notWhite += (r != 255 || g != 255 || b != 255);
        }
    }
    SDL_UnlockSurface(s);
    // Without this a blank picture would pass the check for white pixels.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(notWhite, 0);
}

TEST_F(LabelTTFTest, SetStringRendersAgain) {
    LabelTTF* label = systemLabel("1");
    if (!label) GTEST_SKIP() << "no system font installed";
    const Size one = label->getContentSize();
    label->setString("1234567");
    EXPECT_EQ(label->getString(), "1234567");
    // Seven digits against one leave ample room above a factor of three, whatever the side
    // bearings of the font.
    EXPECT_GT(label->getContentSize().width, one.width * 3);
    // The height comes from the font's line and not from the digits shown, so a longer text on one
    // line keeps it exactly.
    EXPECT_EQ(label->getContentSize().height, one.height);
    label->setString("1\n2");
    EXPECT_GT(label->getContentSize().height, one.height * 1.5f);
    // An empty text has no picture, so the old texture must be dropped and not merely hidden
    // behind a zero size.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTTFTest, FontFileIsResolvedThroughTheAssetRoot) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << "no font to copy";
    fs::create_directories(root_ / "fonts");
    fs::copy_file(kDejaVu, root_ / "fonts" / "ours.ttf", fs::copy_options::overwrite_existing);
    // The extension may be left out of the name; both spellings must end at the same file.
    for (const char* name : {"fonts/ours.ttf", "fonts/ours"}) {
        SCOPED_TRACE(name);
        LabelTTF* label = LabelTTF::create("x 3", name, 10);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(fs::path(label->getFontPath()).filename(), "ours.ttf");
        EXPECT_GT(label->getContentSize().width, 0);
    }
}

TEST_F(LabelTTFTest, DrawIsTintedByTheDisplayedColour) {
    LabelTTF* label = systemLabel("A");
    if (!label) GTEST_SKIP() << "no system font installed";
    // Keeps the texture and the vertex colours of the latest drawTriangles call and ignores frames
    // and targets. The output size of 1136 x 640 is fixed, so no window is needed.
    struct Recorder : Renderer {
        void beginFrame(const Color4B&) override {}
        void endFrame() override {}
        void drawTriangles(Texture2D* t, const Vertex* v, int n, const int*, int) override {
            texture = t;
            colors.clear();
            for (int i = 0; i < n; ++i)
                colors.push_back(v[i].color);
        }
        void pushTarget(Texture2D*) override {}
        void popTarget() override {}
        int outputWidth() const override { return 1136; }
        int outputHeight() const override { return 640; }
        Texture2D* texture = nullptr;
        std::vector<Color4B> colors;
    } renderer;
    label->setColor({10, 20, 30});
    label->setOpacity(200);
    // The label has no parent and is visited with full opacity and white, so its own colour and
    // opacity should reach the vertices unchanged.
    label->visit(renderer, AffineTransform::identity(), 255, {255, 255, 255});
    EXPECT_EQ(renderer.texture, label->getTexture());
    ASSERT_FALSE(renderer.colors.empty());
    for (const Color4B& c : renderer.colors)
        EXPECT_EQ(c, (Color4B{10, 20, 30, 200}));
}

TEST_F(LabelTTFTest, BadFontSizeGivesNull) {
    for (float size : {0.0f, -4.0f}) {
        // The log is emptied for each size, so the last line must belong to this attempt. Only
        // that line is examined, which leaves room for others before it.
        logs_.lines.clear();
        EXPECT_EQ(LabelTTF::create("A", "NoSuchFace", size), nullptr);
        ASSERT_FALSE(logs_.lines.empty());
        EXPECT_NE(logs_.lines.back().find("bad font size"), std::string::npos) << logs_.lines.back();
    }
}

} // namespace

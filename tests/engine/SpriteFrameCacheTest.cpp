/*
 * Writes small atlases and pictures to a temporary directory, loads them through the shared frame
 * cache and checks the resulting frames, first as numbers and then as drawn pixels. The fixture
 * clears the singletons around each test, because the frame cache, texture cache and director
 * outlive a test object. Drawing tests build sprites from cached frames, hand a scene to the
 * director, draw it on a headless renderer and read colours back at chosen points. Pictures are
 * measured in pixels with y down, while sprites are placed in points with y up, at two pixels to a
 * point. Failure tests feed damaged atlas text and look at both the cache and the captured log.
 */
#include "engine/SpriteFrameCache.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

constexpr Color4B kNone{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};
// Differs from the picture colours and from plain black, so a sample equal to it shows that
// nothing was drawn there.
constexpr Color4B kClear{40, 40, 40, 255};

// The picture the atlas fixtures describe (12x8 pixels):
//   plain.png   at (0,0), 4x4, red;
//   turned.png  a 6x4 picture of four coloured quarters, stored turned clockwise at (4,0) as 4x6;
//   trimmed.png the 4x4 yellow part, at (8,0), of a 12x12 picture that is otherwise empty.
Color4B upright(int x, int y) { // the 6x4 picture of turned.png, y down
    // Splits at half of 6 and half of 4, so each quarter is 3x2 pixels with its own colour, and
    // any flip or turn changes which colour a corner shows.
    bool left = x < 3, top = y < 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

// Gives the colour of one atlas pixel, with y down. For the turned part the formula is run
// backwards: u is y and v is 3 - (x - 4). Atlas pixel (7, 0) thus shows upright pixel (0, 0),
// which is red.
Color4B atlasPixel(int x, int y) {
    if (x < 4 && y < 4) return kRed;
    // Turning a W x H picture clockwise puts its pixel (u, v) at (H - 1 - v, u).
    if (x >= 4 && x < 8 && y < 6) return upright(y, 3 - (x - 4));
    if (x >= 8 && y < 4) return kYellow;
    // The remaining area is transparent, for example below the 4x4 parts, so a frame cut from the
    // wrong place does not show the expected colour.
    return kNone;
}

// Both arguments are pasted in unescaped. The frames argument must be one whole element, which
// lets a test pass a string where a dictionary belongs, while metadata is only the inside of a
// dictionary.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key>" +
           frames + "<key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// The fixture atlases and their picture, copied into a fresh directory.
struct SpriteFrameCacheTest : ::testing::Test {
    Director& d = Director::getInstance();
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    GameScreen screen{1136, 640};
    TempDir tempDir{"zq-atlas"};
    // Members are initialised in order of declaration, so this must stay below tempDir, whose path
    // it copies.
    const std::string dir = tempDir.path().string();

    void SetUp() override {
        d.setClearColor(kClear);
        cache.removeAll();
        // With an empty path the files below would be written at the root of the file system. A
        // fatal failure here ends SetUp, and the test body is then not run.
        ASSERT_FALSE(dir.empty());
        // Tests work on copies, so they can add or overwrite files beside the atlases without
        // changing the fixtures.
        for (const auto& entry : fs::directory_iterator(std::string(ZQ_FIXTURES) + "/atlas"))
            fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        writePicture(dir + "/atlas.png", 12, 8, atlasPixel);
        // Format 0 names no picture: it is the one beside.
        writePicture(dir + "/format0.png", 12, 8, atlasPixel);
    }
    // Goes from users to what they use: the director first, then the frames, then the textures.
    void TearDown() override {
        d.reset();
        cache.removeAll();
        TextureCache::getInstance().removeAllTextures();
    }
};

TEST_F(SpriteFrameCacheTest, EveryFormatGivesTheSameFrames) {
    // The same expectations run against four files, so the formats must agree in sizes, offsets
    // and units, whatever their own notation.
    for (const char* file : {"format0.plist", "format1.plist", "format2.plist", "format3.plist"}) {
        SCOPED_TRACE(file);
        // Without this, frames left by the previous format would satisfy the lookups and hide a
        // format that adds nothing.
        cache.removeAll();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(dir + "/" + file));
        SpriteFrame* plain = cache.spriteFrameByName("plain.png");
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->getRectInPixels(), Rect(0, 0, 4, 4));
        // Sizes come back in points: 4 pixels at two pixels to a point make 2.
        EXPECT_EQ(plain->getOriginalSize(), Size(2, 2));
        EXPECT_EQ(plain->getTrimmedRectInPoints(), Rect(0, 0, 2, 2));
        SpriteFrame* trimmed = cache.spriteFrameByName("trimmed.png");
        ASSERT_TRUE(trimmed);
        EXPECT_EQ(trimmed->getRectInPixels(), Rect(8, 0, 4, 4));
        // The offset stays in pixels and has y up, so -2 means down.
        EXPECT_EQ(trimmed->getOffsetInPixels(), Vec2(3, -2));
        EXPECT_EQ(trimmed->getOriginalSize(), Size(6, 6));
        // Centred in the 12x12 box, moved 3 right and 2 down: lower-left corner at (7, 2) pixels.
        EXPECT_EQ(trimmed->getTrimmedRectInPoints(), Rect(3.5f, 1, 2, 2));
        // The width of the whole atlas picture, not of the 4-pixel part.
        EXPECT_EQ(trimmed->getTexture()->getPixelsWide(), 12);
    }
    SpriteFrame* turned = cache.spriteFrameByName("turned.png"); // format 3, the last loaded
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->isRotated());
    // The size is that of the upright picture, 6x4 pixels, and not of the 4x6 area it takes in the
    // atlas.
    EXPECT_EQ(turned->getOriginalSize(), Size(3, 2));
    // Compares pointers: the alias must lead to the very same frame object, not to an equal copy.
    EXPECT_EQ(cache.spriteFrameByName("plain-alias.png"), cache.spriteFrameByName("plain.png"));
}

TEST_F(SpriteFrameCacheTest, TurnedAndTrimmedFramesDrawTheirPixelsInPlace) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir + "/format2.plist"));
    auto renderer = SdlRenderer::createHeadless(1136, 640);
    ASSERT_TRUE(renderer);
    // The four colours are what the screen must show in each quarter of the sprite after its flips
    // and rotation.
    struct TurnedCase {
        const char* name;
        bool flipX, flipY;
        float rotation;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Positive rotation is clockwise. At 90 degrees red moves from top left to top right, green to
    // bottom right, white to bottom left and blue to top left, which gives the last row.
    const TurnedCase turnedCases[] = {
        {"as stored", false, false, 0, kRed, kGreen, kBlue, kWhite},
        {"flipX", true, false, 0, kGreen, kRed, kWhite, kBlue},
        {"flipY", false, true, 0, kBlue, kWhite, kRed, kGreen},
        {"rotation 90", false, false, 90, kBlue, kRed, kWhite, kGreen},
    };
    Scene* scene = Scene::create();
    // The count must match the number of rows above. Centres lie 50 points apart and the boxes are
    // at most 3 points wide, so neighbours cannot disturb each other's samples.
    for (int i = 0; i < 4; ++i) {
        Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->getContentSize(), Size(3, 2));
        turned->setPosition(100 + 50 * i, 200);
        turned->setFlipX(turnedCases[i].flipX);
        turned->setFlipY(turnedCases[i].flipY);
        turned->setRotation(turnedCases[i].rotation);
        scene->addChild(turned);
    }
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    // Shares its frame with the sprite above, so the checks below also show that flipping one
    // leaves the other as it was.
    Sprite* mirrored = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_TRUE(trimmed && mirrored);
    // The content size is the untrimmed 12x12 picture in points, which keeps the empty border part
    // of the layout.
    EXPECT_EQ(trimmed->getContentSize(), Size(6, 6));
    trimmed->setPosition(200, 100); // box (197, 97) to (203, 103)
    mirrored->setPosition(300, 100);
    mirrored->setFlipX(true);
    scene->addChild(trimmed);
    scene->addChild(mirrored);
    d.runWithScene(scene);
    d.drawScene(*renderer);
    SurfacePtr s = renderer->readPixels();
    // Takes a position in points and drops alpha, so comparisons are on colour alone.
    auto at = [&](float x, float y) { return rgb(pixelAtPoint(s, {x, y})); };
    for (int i = 0; i < 4; ++i) {
        const TurnedCase& c = turnedCases[i];
        SCOPED_TRACE(c.name);
        float x = 100 + 50 * i, y = 200;
        // A quarter turn makes the 3x2 box cover 2x3 points, so the half width and half height
        // change places.
        float hw = c.rotation == 0 ? 1.5f : 1, hh = c.rotation == 0 ? 1 : 1.5f; // half the box on screen
        // Half of a half size is the middle of a quarter, for the first sprite (99.25, 200.5),
        // well away from colour borders.
        EXPECT_EQ(at(x - hw / 2, y + hh / 2), rgb(c.topLeft));
        EXPECT_EQ(at(x + hw / 2, y + hh / 2), rgb(c.topRight));
        EXPECT_EQ(at(x - hw / 2, y - hh / 2), rgb(c.bottomLeft));
        EXPECT_EQ(at(x + hw / 2, y - hh / 2), rgb(c.bottomRight));
        // A quarter point is half a pixel, so this samples the middle of the first pixel beyond
        // the edge and catches a picture one pixel too wide.
        EXPECT_EQ(at(x - hw - 0.25f, y), rgb(kClear));
        EXPECT_EQ(at(x + hw + 0.25f, y), rgb(kClear));
        EXPECT_EQ(at(x, y + hh + 0.25f), rgb(kClear));
    }
    // The trimmed part covers (3.5, 1) to (5.5, 3) inside its box; the rest of the box is empty.
    EXPECT_EQ(at(201.5f, 99), rgb(kYellow));
    // Inside the box at (1.5, 2), left of the yellow part. The next sample, at (4.5, 4.5), lies
    // above it.
    EXPECT_EQ(at(198.5f, 99), rgb(kClear));
    EXPECT_EQ(at(201.5f, 101.5f), rgb(kClear));
    // Mirrored, the part moves to (0.5, 1) to (2.5, 3).
    EXPECT_EQ(at(298.5f, 99), rgb(kYellow));
    // At (4.5, 2) in its box, where the unmirrored sprite is yellow, so a flip that ignored the
    // trim offset would fail here.
    EXPECT_EQ(at(301.5f, 99), rgb(kClear));
}

TEST_F(SpriteFrameCacheTest, BrokenAtlasAddsNothingAndSaysWhy) {
    // A valid entry placed next to the faulty one. It must not be in the cache afterwards, which
    // shows that one bad frame rejects the whole atlas.
    const std::string good = "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    const std::string meta =
        "<key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string>";
    struct Case {
        const char* name;
        std::string text;
        std::string logged;
    };
    // Two rows turn on arithmetic. A frame at x 10 with width 4 ends at 14, past the 12-pixel
    // picture. The turned 12x4 frame would fit upright, but stored turned it needs 12 rows and the
    // picture has 8.
    const Case cases[] = {
        {"not a property list", "frames: none", "bad.plist"},
        {"no frames", plist("<string>x</string>", meta), "frames"},
        {"bad rectangle",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict></dict>",
               meta),
         "b.png"},
        {"bad offset",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key>"
                   "<string>{1;2}</string></dict></dict>",
               meta),
         "offset"},
        {"outside the picture",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{10,0},{4,4}}</string></dict></dict>",
               meta),
         "outside"},
        {"turned outside the picture",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{0,0},{12,4}}</string><key>rotated</"
                   "key><true/>"
                   "</dict></dict>",
               meta),
         "outside"},
        {"frame not a dictionary", plist("<dict>" + good + "<key>b.png</key><string>x</string></dict>", meta),
         "b.png"},
        {"unknown format", plist("<dict>" + good + "</dict>", "<key>format</key><integer>7</integer>"),
         "format 7"},
        {"missing picture",
         plist("<dict>" + good + "</dict>",
               "<key>format</key><integer>2</integer><key>textureFileName</key><string>gone.png</string>"),
         "gone.png"},
        {"missing page",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>textureFileName"
                   "</key><string>gone-2.png</string></dict></dict>",
               meta),
         "gone-2.png"},
        {"page outside the atlas's folder",
         plist("<dict>" + good +
                   "<key>b.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>textureFileName"
                   "</key><string>../atlas.png</string></dict></dict>",
               meta),
         "../atlas.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/bad.plist";
        writeFile(path, c.text);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy the
        // checks.
        LogCapture logs;
        EXPECT_FALSE(cache.addSpriteFramesWithFile(path));
        EXPECT_FALSE(cache.hasSpriteFrame("good.png"));
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_TRUE(logs.contains("bad.plist"));
    }
    LogCapture logs;
    EXPECT_FALSE(cache.addSpriteFramesWithFile("no-such-atlas.plist"));
    EXPECT_TRUE(logs.contains("no-such-atlas.plist"));
}

TEST_F(SpriteFrameCacheTest, PagesAreDecodedOnlyWhenAFrameOfThemIsDrawn) {
    // Two pages: the atlas picture, and a second one that only "second.png" lives on.
    writePicture(dir + "/atlas-2.png", 6, 2, kBlue);
    // The first frame names no picture and falls back to the one in the metadata, while the second
    // overrides it with its own.
    const std::string frames =
        "<dict><key>plain.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
        "<key>second.png</key><dict><key>frame</key><string>{{0,0},{6,2}}</string><key>textureFileName</key>"
        "<string>atlas-2.png</string></dict></dict>";
    writeFile(dir + "/paged.plist",
              plist(frames, "<key>format</key><integer>2</integer><key>textureFileName</key>"
                            "<string>atlas.png</string>"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir + "/paged.plist"));
    SpriteFrame* plain = cache.spriteFrameByName("plain.png");
    SpriteFrame* second = cache.spriteFrameByName("second.png");
    ASSERT_TRUE(plain && second);
    // Every size is known before anything is decoded.
    EXPECT_EQ(second->getOriginalSize(), Size(3, 1));
    EXPECT_EQ(second->getTexture()->getPixelsWide(), 6);
    EXPECT_NE(plain->getTexture(), second->getTexture());
    // Must be checked before drawing, since the draw below decodes a page.
    EXPECT_FALSE(plain->getTexture()->isDecoded());
    EXPECT_FALSE(second->getTexture()->isDecoded());

    auto renderer = SdlRenderer::createHeadless(1136, 640);
    ASSERT_TRUE(renderer);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(second);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    d.runWithScene(scene);
    d.drawScene(*renderer);
    EXPECT_TRUE(second->getTexture()->isDecoded());
    // The first page belongs to the same atlas but no sprite in the scene uses it, so drawing must
    // leave it undecoded.
    EXPECT_FALSE(plain->getTexture()->isDecoded());
    SurfacePtr s = renderer->readPixels();
    EXPECT_EQ(rgb(pixelAtPoint(s, {100, 100})), rgb(kBlue));
    // The sprite is 3x1 points, so its top edge is at 100.5 and this point lies above it.
    EXPECT_EQ(rgb(pixelAtPoint(s, {100, 101.25f})), rgb(kClear));
}

TEST_F(SpriteFrameCacheTest, RemoveAllForgetsFramesAndLetsTheAtlasLoadAgain) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir + "/format2.plist"));
    // The counted reference keeps the frame alive through removeAll; a plain pointer could be left
    // dangling.
    RefPtr<SpriteFrame> held = cache.spriteFrameByName("plain.png");
    cache.removeAll();
    EXPECT_FALSE(cache.hasSpriteFrame("plain.png"));
    EXPECT_EQ(held->getRectInPixels(), Rect(0, 0, 4, 4)); // a held frame stays usable
    // Loading the same path again must bring the frames back, not be skipped as already done.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(dir + "/format2.plist"));
    EXPECT_TRUE(cache.hasSpriteFrame("plain.png"));
}

} // namespace

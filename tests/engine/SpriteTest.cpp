/*
 * Draws single sprites on a headless renderer and compares pixels of the output with what their
 * flips, transform, tint and frame should give. The fixture writes two small pictures and makes
 * the renderer before each test; its draw helper then puts one node in a new scene, runs and draws
 * it, and returns the screen. Expected positions come either from the sprite's own node transform
 * or from fixed points around its centre. The last test draws nothing and checks that failed
 * creation gives null and leaves a message in the log.
 */
#include "engine/Sprite.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
constexpr Color4B kClear{40, 40, 40, 255};

// A picture whose four quarters differ, so that every flip and turn shows.
Color4B quarters(int x, int y, int w, int h) {
    // Here y runs down from the top of the picture, unlike the box coordinates in the tests, where
    // y runs up. For 24x16 the borders are at x 12 and y 8.
    bool left = x < w / 2, top = y < h / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

// A 1136x640 headless output: with content scale 2 one picture pixel is one output pixel.
struct SpriteTest : ::testing::Test {
    Director& d = Director::getInstance();
    GameScreen screen{1136, 640};
    // Made anew in SetUp and let go last in TearDown, so that it outlives the scene and the cached
    // textures drawn with it.
    std::unique_ptr<SdlRenderer> renderer;
    TempDir tempDir{"zq-sprite"};
    // Copied from tempDir, so it has to be declared after it.
    const std::string dir = tempDir.path().string();

    void SetUp() override {
        d.setClearColor(kClear);
        renderer = SdlRenderer::createHeadless(1136, 640);
        ASSERT_TRUE(renderer);
        ASSERT_FALSE(dir.empty());
        writePicture(dir + "/quarters.png", 24, 16, [](int x, int y) { return quarters(x, y, 24, 16); });
        writePicture(dir + "/bar.png", 8, 4, kGreen);
    }
    void TearDown() override {
        d.reset();
        TextureCache::getInstance().removeAllTextures();
        renderer.reset();
    }

    // Draws the scene holding `node` and returns the picture of the screen.
    SurfacePtr draw(Node* node) {
        // The scene is new on each call, so the node passed in must not have a parent yet.
        Scene* scene = Scene::create();
        scene->addChild(node);
        d.runWithScene(scene);
        d.drawScene(*renderer);
        return renderer->readPixels();
    }
};

struct LookCase {
    const char* name;
    // Runs after the sprite is created and positioned, and before it is drawn.
    std::function<void(Sprite&)> setup;
    // Upright or turned by whole quarters: edge pixels must be exact, not only the middles.
    bool exactEdges;
};

// Every way of placing a sprite draws the picture where its node transform puts it: each point of
// the 12x8 box shows the picture's quarter there (mirrored by the flips), and nothing shows outside.
TEST_F(SpriteTest, PictureLandsInItsBoxTurnedAndMirroredAsAsked) {
    // Flips, negative scale and an orbit squash of -1 all mirror the picture, but by different
    // routes, so they are tested both alone and, for flips, together with rotation.
    const LookCase cases[] = {
        {"plain", [](Sprite&) {}, true},
        {"flipX", [](Sprite& s) { s.setFlipX(true); }, true},
        {"flipY", [](Sprite& s) { s.setFlipY(true); }, true},
        {"flipXY",
         [](Sprite& s) {
             s.setFlipX(true);
             s.setFlipY(true);
         },
         true},
        {"scale 2 and -1", [](Sprite& s) { s.setScaleX(2), s.setScaleY(-1); }, true},
        {"orbit mirror", [](Sprite& s) { s.setOrbitSquash(-1, 0); }, true},
        {"rotation 90", [](Sprite& s) { s.setRotation(90); }, true},
        {"rotation 180", [](Sprite& s) { s.setRotation(180); }, true},
        {"rotation 270", [](Sprite& s) { s.setRotation(270); }, true},
        {"flipX then rotation 90",
         [](Sprite& s) {
             s.setFlipX(true);
             s.setRotation(90);
         },
         true},
        {"flipX then rotation -90",
         [](Sprite& s) {
             s.setFlipX(true);
             s.setRotation(-90);
         },
         true},
        {"rotation 30", [](Sprite& s) { s.setRotation(30); }, false},
        {"flipY then rotation -150",
         [](Sprite& s) {
             s.setFlipY(true);
             s.setRotation(-150);
         },
         false},
        {"orbit squash across a slanted axis", [](Sprite& s) { s.setOrbitSquash(0.5f, 45); }, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the director of the previous case before a new sprite is made. The background
        // colour from SetUp must survive this, because the outside samples still expect it.
        d.reset();
        Sprite* sprite = Sprite::create(dir + "/quarters.png");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getContentSize(), Size(12, 8));
        sprite->setPosition(200, 150);
        c.setup(*sprite);
        SurfacePtr s = draw(sprite);
        // Lets one set of box points serve all cases, since rotation, scale and squash are in this
        // transform and the samples move along with the sprite.
        AffineTransform toWorld = sprite->nodeToWorldTransform();
        auto expected = [&](float x, float y) { // x, y inside the box, from its lower-left corner
            // Flips mirror the picture within its box and are not part of the transform, so they
            // are applied here by exclusive or. With flipX, x = 0.25 counts as right, and near the
            // top green is expected instead of red. Scale -1 needs nothing here.
            bool left = (x < 6) != sprite->isFlipX(), top = (y > 4) != sprite->isFlipY();
            return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
        };
        // Slanted edges do not line up with the pixel grid, so those cases sample one point, or
        // two picture pixels, away from the edge.
        float inset = c.exactEdges ? 0.25f : 1.0f; // a quarter point is the middle of the edge pixel
        // Sixteen points per case, with two columns and two rows on each side of the middle lines
        // x = 6 and y = 4.
        for (float x : {inset, 3.0f, 9.0f, 12 - inset})
            for (float y : {inset, 2.0f, 6.0f, 8 - inset})
                EXPECT_EQ(rgb(pixelAtPoint(s, toWorld.apply({x, y}))), rgb(expected(x, y)))
                    << "at " << x << "," << y;
        // One point beyond the middle of each side, to catch a picture that is drawn too large or
        // shifted.
        for (Vec2 outside : {Vec2{-inset, 4}, Vec2{12 + inset, 4}, Vec2{6, -inset}, Vec2{6, 8 + inset}})
            EXPECT_EQ(rgb(pixelAtPoint(s, toWorld.apply(outside))), rgb(kClear))
                << "outside " << outside.x << "," << outside.y;
    }
}

TEST_F(SpriteTest, TintAndOpacityShadeThePictureAndCascadeFromAParentThatCascades) {
    Sprite* sprite = Sprite::create(dir + "/quarters.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    sprite->setColor({255, 128, 0});
    Node* parent = Node::create();
    // Needed for the parent's opacity to reach the sprite.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(sprite);
    // Replaces the grey from SetUp: over black the background adds nothing, so a sample is just
    // colour times tint times opacity.
    d.setClearColor({0, 0, 0, 255});
    SurfacePtr s = draw(parent);
    // The sprite's box runs from (94, 96) to (106, 104), so this is in the lower right, white
    // quarter. Tint gives (255, 128, 0) and opacity 128/255 halves it to about (128, 64, 0); the
    // tolerance of 2 allows for rounding.
    Color4B white = pixelAtPoint(s, {102.5f, 97.5f}); // tinted orange, half covering black
    EXPECT_NEAR(white.r, 128, 2);
    EXPECT_NEAR(white.g, 64, 2);
    EXPECT_EQ(white.b, 0);
    // The upper right, green quarter: 255 becomes 128 by the tint and about 64 by the opacity.
    Color4B green = pixelAtPoint(s, {102.5f, 102.5f});
    EXPECT_EQ(green.r, 0);
    EXPECT_NEAR(green.g, 64, 2);
}

TEST_F(SpriteTest, ABlackColourLayerLeavesItsChildrenAsTheyAre) {
    Sprite* sprite = Sprite::create(dir + "/quarters.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    LayerColor* black = LayerColor::create({0, 0, 0, 255});
    // Unlike the parent in the test above, cascading is not switched on here, so neither this
    // opacity nor the black may darken the child. Either one would change the full green expected
    // below.
    black->setOpacity(128);
    black->addChild(sprite);
    SurfacePtr s = draw(black);
    EXPECT_EQ(rgb(pixelAtPoint(s, {102.5f, 102.5f})), rgb(kGreen));
}

TEST_F(SpriteTest, DisplayFrameSwapsPictureAndContentSize) {
    Sprite* sprite = Sprite::create(dir + "/quarters.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    // Made from a texture alone, so the frame covers the whole 8x4 picture, 4x2 points.
    SpriteFrame* bar = SpriteFrame::createWithTexture(TextureCache::getInstance().addImage(dir + "/bar.png"));
    sprite->setDisplayFrame(bar);
    EXPECT_TRUE(sprite->isFrameDisplayed(bar));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    SurfacePtr s = draw(sprite);
    // The new box is (98, 99) to (102, 101). The old picture was blue at this point, so green can
    // only come from the new one.
    EXPECT_EQ(rgb(pixelAtPoint(s, {99, 99.5f})), rgb(kGreen));
    EXPECT_EQ(rgb(pixelAtPoint(s, {98.5f, 102})), rgb(kClear)); // the old, larger picture is gone
}

TEST_F(SpriteTest, MissingOrBrokenPicturesGiveNullAndNameTheFile) {
    writeFile(dir + "/broken.png", "this is no picture");
    struct Case {
        const char* name;
        // Creation is put off until the loop calls it, when the log capture is already in place.
        std::function<Sprite*()> make;
        std::string logged;
    };
    // The null frame has no file to name, so its message is only expected to mention the class.
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("no-such-picture.png"); }, "no-such-picture.png"},
        {"broken file", [&] { return Sprite::create(dir + "/broken.png"); }, "broken.png"},
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("no-such-frame.png"); },
         "no-such-frame.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, "Sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before make runs, and is new for each case so that earlier messages do not
        // count.
        LogCapture logs;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
    }
}

} // namespace

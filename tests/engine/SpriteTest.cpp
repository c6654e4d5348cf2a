#include "engine/Sprite.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/SpriteFrameCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
constexpr Color4B kClear{40, 40, 40, 255};

std::string rgb(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

void writePicture(const std::string& path, int w, int h, const std::function<Color4B(int, int)>& at) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A picture whose four quarters differ, so that every flip and turn shows.
Color4B quarters(int x, int y, int w, int h) {
    bool left = x < w / 2, top = y < h / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    bool contains(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// A 1136x640 headless output: with content scale 2 one picture pixel is one output pixel.
struct SpriteTest : ::testing::Test {
    Director& d = Director::getInstance();
    std::unique_ptr<SdlRenderer> renderer;
    std::string dir;

    void SetUp() override {
        d.reset();
        d.setContentScaleFactor(2);
        d.setDesignResolutionSize(568, 320, ResolutionPolicy::ShowAll);
        d.createView(1136, 640);
        d.setClearColor(kClear);
        renderer = SdlRenderer::createHeadless(1136, 640);
        ASSERT_TRUE(renderer);
        char pattern[] = "/tmp/zq-sprite-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        writePicture(dir + "/quarters.png", 24, 16, [](int x, int y) { return quarters(x, y, 24, 16); });
        writePicture(dir + "/bar.png", 8, 4, [](int, int) { return kGreen; });
    }
    void TearDown() override {
        d.reset();
        TextureCache::getInstance().removeAllTextures();
        renderer.reset();
        fs::remove_all(dir);
    }

    // Draws the scene holding `node` and returns the colour at a design point.
    SurfacePtr draw(Node* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        d.runWithScene(scene);
        d.drawScene(*renderer);
        return renderer->readPixels();
    }
    static Color4B at(const SurfacePtr& s, Vec2 design) {
        int x = static_cast<int>(design.x * 2), y = static_cast<int>((320 - design.y) * 2);
        auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

struct LookCase {
    const char* name;
    std::function<void(Sprite&)> setup;
    // Upright or turned by whole quarters: edge pixels must be exact, not only the middles.
    bool exactEdges;
};

// Every way of placing a sprite draws the picture where its node transform puts it: each point of
// the 12x8 box shows the picture's quarter there (mirrored by the flips), and nothing shows outside.
TEST_F(SpriteTest, PictureLandsInItsBoxTurnedAndMirroredAsAsked) {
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
        d.reset();
        Sprite* sprite = Sprite::create(dir + "/quarters.png");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getContentSize(), Size(12, 8));
        sprite->setPosition(200, 150);
        c.setup(*sprite);
        SurfacePtr s = draw(sprite);
        AffineTransform toWorld = sprite->nodeToWorldTransform();
        auto expected = [&](float x, float y) { // x, y inside the box, from its lower-left corner
            bool left = (x < 6) != sprite->isFlipX(), top = (y > 4) != sprite->isFlipY();
            return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
        };
        float inset = c.exactEdges ? 0.25f : 1.0f; // a quarter point is the middle of the edge pixel
        for (float x : {inset, 3.0f, 9.0f, 12 - inset})
            for (float y : {inset, 2.0f, 6.0f, 8 - inset})
                EXPECT_EQ(rgb(at(s, toWorld.apply({x, y}))), rgb(expected(x, y))) << "at " << x << "," << y;
        for (Vec2 outside : {Vec2{-inset, 4}, Vec2{12 + inset, 4}, Vec2{6, -inset}, Vec2{6, 8 + inset}})
            EXPECT_EQ(rgb(at(s, toWorld.apply(outside))), rgb(kClear))
                << "outside " << outside.x << "," << outside.y;
    }
}

TEST_F(SpriteTest, TintAndOpacityShadeThePictureAndCascadeFromTheParent) {
    Sprite* sprite = Sprite::create(dir + "/quarters.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    sprite->setColor({255, 128, 0});
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->addChild(sprite);
    d.setClearColor({0, 0, 0, 255});
    SurfacePtr s = draw(parent);
    Color4B white = at(s, {102.5f, 97.5f}); // tinted orange, half covering black
    EXPECT_NEAR(white.r, 128, 2);
    EXPECT_NEAR(white.g, 64, 2);
    EXPECT_EQ(white.b, 0);
    Color4B green = at(s, {102.5f, 102.5f});
    EXPECT_EQ(green.r, 0);
    EXPECT_NEAR(green.g, 64, 2);
}

TEST_F(SpriteTest, DisplayFrameSwapsPictureAndContentSize) {
    Sprite* sprite = Sprite::create(dir + "/quarters.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    SpriteFrame* bar = SpriteFrame::createWithTexture(TextureCache::getInstance().addImage(dir + "/bar.png"));
    sprite->setDisplayFrame(bar);
    EXPECT_TRUE(sprite->isFrameDisplayed(bar));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    SurfacePtr s = draw(sprite);
    EXPECT_EQ(rgb(at(s, {99, 99.5f})), rgb(kGreen));
    EXPECT_EQ(rgb(at(s, {98.5f, 102})), rgb(kClear)); // the old, larger picture is gone
}

TEST_F(SpriteTest, MissingOrBrokenPicturesGiveNullAndNameTheFile) {
    std::ofstream(dir + "/broken.png") << "this is no picture";
    struct Case {
        const char* name;
        std::function<Sprite*()> make;
        std::string logged;
    };
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("no-such-picture.png"); }, "no-such-picture.png"},
        {"broken file", [&] { return Sprite::create(dir + "/broken.png"); }, "broken.png"},
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("no-such-frame.png"); },
         "no-such-frame.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, "Sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
    }
}

} // namespace

/*
 * Checks that the running scene can be drawn into a texture, saved as a picture file and drawn
 * again later. The fixture runs a scene that is red on the left and blue on the right, and points
 * the engine's writable path at a temporary directory, where relative file names then land. The
 * tests save or redraw that scene and read the result back through SDL. The director and the file
 * utilities are singletons, so TearDown has to undo what SetUp and the tests changed in them.
 */
#include "engine/RenderTexture.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

struct RenderTextureTest : ::testing::Test {
    Director& d = Director::getInstance();
    GameScreen screen{1136, 640};
    TempDir tempDir{"zq-shot"};
    // Members are built in declaration order, so tempDir has to stay above this one.
    const std::string dir = tempDir.path().string();
    std::string oldWritable;

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        oldWritable = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(dir);
        // Left half red, right half blue: a picture that shows whether it was saved the right way round.
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create({255, 0, 0, 255}, 284, 320));
        LayerColor* right = LayerColor::create({0, 0, 255, 255}, 284, 320);
        right->setPosition(284, 0);
        scene->addChild(right);
        d.runWithScene(scene);
    }
    void TearDown() override {
        d.setRenderer(nullptr);
        d.reset();
        FileUtils::getInstance().setWritablePath(oldWritable);
    }

    // The saved file decodes to the window's picture.
    void expectScreenshot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_TRUE(loaded) << IMG_GetError();
        // RGBA32 fixes the byte order in memory as red, green, blue, alpha, which indexes 0 and 2
        // below rely on. The conversion makes a new surface, so the loaded one is freed by hand.
        SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
        ASSERT_EQ(picture->w, 1136);
        ASSERT_EQ(picture->h, 640);
        auto at = [&](int x, int y) {
            return static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
        };
        // The scene is 568 points wide and the picture 1136 pixels, two pixels per point: x 200 is
        // point 100 in the red half, x 900 is point 450 in the blue half.
        const uint8_t* left = at(200, 320);
        const uint8_t* right = at(900, 320);
        EXPECT_GT(left[0], 230); // lossy: close to red...
        EXPECT_LT(left[2], 25);
        EXPECT_LT(right[0], 25); // ...and to blue
        EXPECT_GT(right[2], 230);
    }
};

TEST_F(RenderTextureTest, ScreenshotIsAJpegOfTheRunningSceneWithOrWithoutARenderer) {
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "director's renderer" : "no renderer attached");
        std::unique_ptr<SdlRenderer> renderer;
        if (attached) {
            renderer = SdlRenderer::createHeadless(1136, 640);
            d.setRenderer(renderer.get());
        }
        // Without this the second round could pass on the file left by the first. Removing a file
        // that does not exist is no error.
        fs::remove(dir + "/screenshot.jpg");
        ASSERT_TRUE(RenderTexture::saveRunningScene("screenshot.jpg"));
        std::string path = dir + "/screenshot.jpg";
        ASSERT_TRUE(fs::exists(path));
        // JPEG files start with the start-of-image marker.
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        unsigned char head[2] = {};
        EXPECT_EQ(std::fread(head, 1, 2, f), 2u);
        std::fclose(f);
        EXPECT_EQ(head[0], 0xFF);
        EXPECT_EQ(head[1], 0xD8);
        expectScreenshot(path);
        // The renderer dies at the end of this round, so the director has to drop its pointer
        // first.
        d.setRenderer(nullptr);
    }
}

TEST_F(RenderTextureTest, PictureStaysUsableAfterTheTemporaryRenderer) {
    RefPtr<RenderTexture> shot = RenderTexture::create(568, 320);
    ASSERT_TRUE(shot);
    shot->renderRunningScene(); // headless: drawn through a renderer that is gone afterwards
    ASSERT_TRUE(shot->getTexture()->getSurface());
    auto renderer = SdlRenderer::createHeadless(568, 320);
    d.createView(568, 320);
    renderer->beginFrame({0, 0, 0, 255});
    Texture2D* t = shot->getTexture();
    // The whole 1136x640 picture is drawn at half size, so x 100 lies in the red half and x 450 in
    // the blue one. No lossy format is involved here, so the channels must be exactly 255.
    renderer->drawTexturedQuad(t, {0, 0, 1136, 640}, false, false, false, {0, 0, 568, 320},
                               AffineTransform::identity(), {255, 255, 255, 255});
    SurfacePtr s = renderer->readPixels();
    auto* left = static_cast<const uint8_t*>(s->pixels) + 160 * s->pitch + 100 * 4;
    auto* right = static_cast<const uint8_t*>(s->pixels) + 160 * s->pitch + 450 * 4;
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(right[2], 255);
}

TEST_F(RenderTextureTest, UnsavableNamesAndEmptyPicturesFail) {
    LogCapture logs;
    RefPtr<RenderTexture> blank = RenderTexture::create(10, 10);
    EXPECT_FALSE(blank->saveToFile("blank.jpg")); // nothing drawn yet
    RefPtr<RenderTexture> shot = RenderTexture::create(568, 320);
    shot->renderRunningScene();
    EXPECT_FALSE(shot->saveToFile("../outside.jpg"));
    EXPECT_FALSE(shot->saveToFile("no-such-dir/shot.jpg"));
    EXPECT_TRUE(shot->saveToFile("shot.png"));
    // The three refused saves account for all the log lines; the PNG that succeeds must not add a
    // fourth.
    EXPECT_EQ(logs.lines.size(), 3u);
    SDL_Surface* png = IMG_Load((dir + "/shot.png").c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 1136);
    SDL_FreeSurface(png);
}

} // namespace

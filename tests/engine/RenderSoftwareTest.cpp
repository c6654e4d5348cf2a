#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255}, kGreen{0, 200, 0, 255}, kRed{255, 0, 0, 255};

// A picture of one colour, made in memory.
Texture2D* solidTexture(int w, int h, Color4B c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return Texture2D::createWithSurface(s);
}

struct RenderSoftwareTest : ::testing::Test {
    Director& d = Director::getInstance();
    GameScreen screen;
    void TearDown() override { d.reset(); }
};

TEST_F(RenderSoftwareTest, ShowAllFitLeavesBlackBarsThatNothingDrawsOver) {
    struct Case {
        int w, h;
        std::vector<SDL_Point> bars;   // must stay black
        std::vector<SDL_Point> inside; // the design area
    };
    const Case cases[] = {
        // 3:2 is taller than the design area: 30-pixel bars above and below.
        {568,
         380,
         {{284, 0}, {284, 29}, {284, 350}, {284, 379}, {0, 10}},
         {{284, 30}, {284, 349}, {0, 190}, {567, 190}}},
        // Wider: 66-pixel bars left and right.
        {700,
         320,
         {{0, 160}, {65, 160}, {634, 160}, {699, 0}},
         {{66, 160}, {633, 160}, {350, 0}, {350, 319}}},
        // The exact shape at twice the size: no bars.
        {1136, 640, {}, {{0, 0}, {1135, 639}, {568, 320}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        d.reset();
        d.createView(c.w, c.h);
        auto renderer = SdlRenderer::createHeadless(c.w, c.h);
        ASSERT_TRUE(renderer);
        Scene* scene = Scene::create();
        // Reaches far beyond the design area on every side.
        LayerColor* huge = LayerColor::create(kGreen, 2000, 2000);
        huge->setPosition(-700, -800);
        scene->addChild(huge);
        d.runWithScene(scene);
        d.drawScene(*renderer);
        SurfacePtr s = renderer->readPixels();
        ASSERT_TRUE(s);
        for (SDL_Point p : c.bars)
            EXPECT_EQ(rgb(pixel(s, p.x, p.y)), rgb(kBlack)) << p.x << "," << p.y;
        for (SDL_Point p : c.inside)
            EXPECT_EQ(rgb(pixel(s, p.x, p.y)), rgb(kGreen)) << p.x << "," << p.y;
    }
}

TEST_F(RenderSoftwareTest, DesignPointsMapWithOriginLowerLeftAndYUp) {
    d.createView(1136, 640);
    auto renderer = SdlRenderer::createHeadless(1136, 640);
    ASSERT_TRUE(renderer);
    renderer->beginFrame(kBlack);
    AffineTransform moved{1, 0, 0, 1, 10, 20};
    renderer->drawSolidQuad({0, 0, 5, 5}, moved, kRed); // design (10,20)-(15,25): pixels x 20..30, y 590..600
    // The same through triangles: a turned square around (100, 100).
    float c = 0.70710678f;
    AffineTransform turned{c, -c, c, c, 100, 100};
    renderer->drawSolidQuad({-5, -5, 10, 10}, turned, kGreen);
    renderer->endFrame();
    SurfacePtr s = renderer->readPixels();
    EXPECT_EQ(rgb(pixel(s, 20, 599)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(s, 29, 590)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(s, 19, 595)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 30, 595)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 25, 589)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 25, 600)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 200, 440)), rgb(kGreen));
    EXPECT_EQ(rgb(pixel(s, 200, 440 - 13)), rgb(kGreen));      // a diamond: tall along the axes...
    EXPECT_EQ(rgb(pixel(s, 200 - 11, 440 - 11)), rgb(kBlack)); // ...and cut at the corners
}

TEST_F(RenderSoftwareTest, OffscreenTargetHoldsTheDesignAreaAndDrawsBack) {
    d.createView(568, 320);
    auto renderer = SdlRenderer::createHeadless(568, 320);
    ASSERT_TRUE(renderer);
    RefPtr<Texture2D> target = Texture2D::createRenderTarget(284, 160); // half the output's resolution
    ASSERT_TRUE(target);
    renderer->pushTarget(target);
    renderer->beginFrame(kGreen);
    renderer->drawSolidQuad({0, 0, 284, 320}, AffineTransform::identity(), kRed); // the left half
    renderer->endFrame();
    SurfacePtr off = renderer->readPixels();
    ASSERT_EQ(off->w, 284);
    EXPECT_EQ(rgb(pixel(off, 10, 10)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(off, 200, 10)), rgb(kGreen));
    renderer->popTarget();

    renderer->beginFrame(kBlack);
    renderer->drawTexturedQuad(target, {0, 0, 284, 160}, false, false, false, {0, 0, 568, 320},
                               AffineTransform::identity(), {255, 255, 255, 255});
    renderer->endFrame();
    SurfacePtr s = renderer->readPixels();
    EXPECT_EQ(rgb(pixel(s, 100, 300)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(s, 400, 20)), rgb(kGreen));
}

TEST_F(RenderSoftwareTest, PicturesOutliveTheRendererThatShowedThem) {
    d.createView(568, 320);
    RefPtr<Texture2D> texture = solidTexture(8, 8, kRed);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto renderer = SdlRenderer::createHeadless(568, 320);
        ASSERT_TRUE(renderer);
        if (round == 2) TextureCache::getInstance().reloadAllTextures();
        renderer->beginFrame(kBlack);
        renderer->drawTexturedQuad(texture, {0, 0, 8, 8}, false, false, false, {0, 0, 8, 8},
                                   AffineTransform::identity(), {255, 255, 255, 255});
        renderer->endFrame();
        EXPECT_EQ(rgb(pixel(renderer->readPixels(), 4, 316)), rgb(kRed));
    }
}

TEST_F(RenderSoftwareTest, EmptyOutputOrTargetIsRefused) {
    LogCapture logs;
    EXPECT_EQ(SdlRenderer::createHeadless(0, 10), nullptr);
    EXPECT_EQ(Texture2D::createRenderTarget(10, -1), nullptr);
    EXPECT_EQ(Texture2D::createWithSurface(nullptr), nullptr);
    EXPECT_EQ(logs.lines.size(), 3u);
}

} // namespace

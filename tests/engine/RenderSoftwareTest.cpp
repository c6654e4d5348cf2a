/*
 * Draws with the SDL renderer into memory, without a window, and checks single pixels or whole
 * pictures of the result. Some cases go through the director and a scene, others call the renderer
 * directly between beginFrame and endFrame. Both rely on createView having set the output size
 * first, since that fixes how the 568 x 320 point design area maps to pixels. Design points have y
 * upwards and pixels are read with y downwards, so the expected positions are flipped. Later cases
 * check that shortcuts in clearing and copying do not change the picture.
 */
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255}, kGreen{0, 200, 0, 255}, kRed{255, 0, 0, 255};

// A picture of one colour, made in memory.
Texture2D* solidTexture(int w, int h, Color4B c) {
    // The new texture is given the surface, and nothing here frees it afterwards.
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
    // The scale is the smaller of the two ratios of output to design size, and the spare space is
    // split evenly. At 568 x 380 it is 1, which leaves 60 pixels, so the area covers rows 30 to
    // 349. At 700 x 320 it leaves 132, so columns 66 to 633 are covered. The points lie on both
    // sides of these edges to catch an error of one pixel.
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
        // The director is reset and given a new view for each case, as the mapping depends on the
        // output size.
        d.reset();
        d.createView(c.w, c.h);
        auto renderer = SdlRenderer::createHeadless(c.w, c.h);
        ASSERT_TRUE(renderer);
        Scene* scene = Scene::create();
        // Reaches far beyond the design area on every side.
        LayerColor* huge = LayerColor::create(kGreen, 2000, 2000);
        // It spans x from -700 to 1300 and y from -800 to 1200, so without clipping it would paint
        // over the bars.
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
    // The last two numbers are the translation, in design points.
    AffineTransform moved{1, 0, 0, 1, 10, 20};
    renderer->drawSolidQuad({0, 0, 5, 5}, moved, kRed); // design (10,20)-(15,25): pixels x 20..30, y 590..600
    // The same through triangles: a turned square around (100, 100).
    float c = 0.70710678f;
    // The square of side 10 is turned by 45 degrees, so its corners lie 5 * 1.414 = 7.07 points or
    // about 14 pixels from the centre along the axes. The centre falls on pixel (200, 640 - 200 =
    // 440).
    AffineTransform turned{c, -c, c, c, 100, 100};
    renderer->drawSolidQuad({-5, -5, 10, 10}, turned, kGreen);
    renderer->endFrame();
    SurfacePtr s = renderer->readPixels();
    EXPECT_EQ(rgb(pixel(s, 20, 599)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(s, 29, 590)), rgb(kRed));
    // Each of these four points lies one pixel beyond an edge. The right and lower bounds, 30 and
    // 600, are themselves outside, so the square is exactly 10 pixels wide and high.
    EXPECT_EQ(rgb(pixel(s, 19, 595)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 30, 595)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 25, 589)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 25, 600)), rgb(kBlack));
    EXPECT_EQ(rgb(pixel(s, 200, 440)), rgb(kGreen));
    // An unturned square would reach only 10 pixels from the centre, so 13 shows that the rotation
    // took effect.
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
    // Drawing still uses design points: 284 of 568 fill half the width, which is 142 of the
    // target's 284 pixels. Column 10 is thus red and column 200 keeps the clear colour.
    renderer->drawSolidQuad({0, 0, 284, 320}, AffineTransform::identity(), kRed); // the left half
    renderer->endFrame();
    // While the target is pushed, readPixels reads from it and not from the output, so this has to
    // come before popTarget.
    SurfacePtr off = renderer->readPixels();
    ASSERT_EQ(off->w, 284);
    EXPECT_EQ(rgb(pixel(off, 10, 10)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(off, 200, 10)), rgb(kGreen));
    renderer->popTarget();

    renderer->beginFrame(kBlack);
    // The source is the whole target in its own pixels, and the destination is the whole design
    // area in points, so the picture is enlarged twofold.
    renderer->drawTexturedQuad(target, {0, 0, 284, 160}, false, false, false, {0, 0, 568, 320},
                               AffineTransform::identity(), {255, 255, 255, 255});
    renderer->endFrame();
    SurfacePtr s = renderer->readPixels();
    EXPECT_EQ(rgb(pixel(s, 100, 300)), rgb(kRed));
    EXPECT_EQ(rgb(pixel(s, 400, 20)), rgb(kGreen));
}

// An SDL texture belongs to the renderer that made it and is gone with it. The picture therefore
// has to be uploaded again for each new renderer, and the third round also asks for a reload of
// all textures before drawing.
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
        // The picture covers the lowest 8 rows at the left, 312 to 319, and this point is inside
        // it.
        EXPECT_EQ(rgb(pixel(renderer->readPixels(), 4, 316)), rgb(kRed));
    }
}

// A frame begins with a clear, which is left out when the first drawing covers the area opaquely:
// whatever the first drawing, the frame shows what a cleared frame would, never the one before.
TEST_F(RenderSoftwareTest, AFrameShowsTheClearWhereverItsFirstDrawingLeavesTheAreaUncovered) {
    constexpr Color4B kClear{40, 50, 60, 255}, kStale{255, 0, 255, 255}, kBlue{0, 0, 255, 255};
    // With alpha 128 the green is 200 * 0.5 + 50 * 0.5 = 125, and red and blue drop to half of 40
    // and 60.
    constexpr Color4B kHalfGreen{20, 125, 30, 255}; // half the clear colour, half {0, 200, 0}
    // Blending rounds by a unit or so.
    auto near = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    // The points inside are shifted along with the bars: 132 is 100 + 32 and 350 is 320 + 30. A
    // bar at {-1, -1} marks an output of the exact shape, which skips the check for black.
    struct Output {
        int w, h;
        SDL_Point bar;         // outside the design area, or {-1, -1}
        SDL_Point left, right; // inside it, in its left and right halves
    };
    const Output outputs[] = {
        {1136, 640, {-1, -1}, {100, 320}, {1000, 320}},
        {1200, 640, {10, 320}, {132, 320}, {1064, 320}}, // 32-pixel bars left and right
        {1136, 700, {568, 10}, {100, 350}, {1000, 350}}, // 30-pixel bars above and below
    };
    struct Scenery {
        const char* name;
        std::function<void(Scene*)> fill;
        Color4B left, right;
    };
    const Scenery sceneries[] = {
        {"nothing", [](Scene*) {}, kClear, kClear},
        {"an opaque backdrop larger than the screen",
         [](Scene* s) {
             // It covers x from -300 to 900 and y from -40 to 360, so the design area is hidden
             // completely although the layer does not start at its corner.
             LayerColor* backdrop = LayerColor::create(kGreen, 1200, 400);
             backdrop->setPosition(-300, -40);
             s->addChild(backdrop);
         },
         kGreen, kGreen},
        {"an opaque layer over the left half",
         [](Scene* s) { s->addChild(LayerColor::create(kGreen, 284, 320)); }, kGreen, kClear},
        {"a see-through layer over everything",
         [](Scene* s) {
             s->addChild(LayerColor::create({0, 200, 0, 128}, 568, 320));
         },
         kHalfGreen, kHalfGreen},
        {"an opaque picture over everything",
         [](Scene* s) {
             // Four pixels are 2 points, so the scale of 400 gives the size noted below. Centred
             // on the design area, the picture reaches past it on all sides.
             Sprite* picture =
                 Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(solidTexture(4, 4, kBlue)));
             picture->setScale(400); // 800 x 800 points
             picture->setPosition(284, 160);
             s->addChild(picture);
         },
         kBlue, kBlue},
    };
    d.setClearColor(kClear);
    for (const Output& o : outputs) {
        d.reset();
        d.setClearColor(kClear);
        d.createView(o.w, o.h);
        auto renderer = SdlRenderer::createHeadless(o.w, o.h);
        ASSERT_TRUE(renderer);
        for (const Scenery& c : sceneries) {
            SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h) + ", " + c.name);
            // A frame before it that covered everything, bars too.
            renderer->beginFrame(kStale);
            renderer->endFrame();
            // The stale colour is painted straight through SDL so that it reaches the bars too. It
            // matches no expected colour, so anything left over from this frame fails the checks.
            SDL_SetRenderDrawColor(renderer->getSdlRenderer(), kStale.r, kStale.g, kStale.b, 255);
            SDL_RenderSetClipRect(renderer->getSdlRenderer(), nullptr);
            SDL_RenderClear(renderer->getSdlRenderer());
            Scene* scene = Scene::create();
            c.fill(scene);
            d.runWithScene(scene);
            d.drawScene(*renderer);
            SurfacePtr s = renderer->readPixels();
            ASSERT_TRUE(s);
            if (o.bar.x >= 0) {
                EXPECT_EQ(rgb(pixel(s, o.bar.x, o.bar.y)), rgb(kBlack));
            }
            EXPECT_TRUE(near(pixel(s, o.left.x, o.left.y), c.left)) << rgb(pixel(s, o.left.x, o.left.y));
            EXPECT_TRUE(near(pixel(s, o.right.x, o.right.y), c.right)) << rgb(pixel(s, o.right.x, o.right.y));
            // The next scenery uses the same renderer, so the director gets its clear colour and
            // view back after the reset.
            d.reset();
            d.setClearColor(kClear);
            d.createView(o.w, o.h);
        }
    }
}

// Unscaled copies of a picture with clear, opaque and mixed rows are drawn in pieces; the pixels
// must be those of one blended copy made by SDL itself, wherever the picture sits on the screen.
TEST_F(RenderSoftwareTest, APictureDrawnInPiecesGivesThePixelsOfOneBlendedCopy) {
    constexpr int kW = 300, kH = 200;
    // The rows differ in kind from top to bottom: empty, two separate blobs, solid, and scattered
    // dots. In the red blob even rows have alpha 100 and odd ones 255, so blended and opaque
    // pixels alternate. The last formula hits one pixel in every 23 along a row, since 7 and 23
    // have no common factor.
    auto pictureAt = [](int x, int y) -> Color4B {
        if (y < 10) return {0, 0, 0, 0}; // clear rows
        if (y < 60) {                    // two blobs far apart
            if (x >= 10 && x < 40) return {255, 0, 0, static_cast<uint8_t>(y % 2 ? 255 : 100)};
            if (x >= 200 && x < 260) return {0, 0, 255, 255};
            return {0, 0, 0, 0};
        }
        if (y < 120) return {static_cast<uint8_t>(x), 200, static_cast<uint8_t>(y), 255}; // opaque rows
        if (y < 122) return {255, 255, 0, 255}; // too few to be a band
        return (x * 7 + y * 3) % 23 == 0 ? Color4B{255, 255, 255, 180} : Color4B{0, 0, 0, 0};
    };
    auto surfaceOf = [](int w, int h, const std::function<Color4B(int, int)>& at) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, Texture2D::kPixelFormat);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = at(x, y);
                // The pitch counts bytes, so it is divided by 4 to index 32-bit pixels.
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        return s;
    };
    // The colours change across the screen, so a piece that is shifted or left unblended shows up
    // against them.
    auto backdropAt = [](int x, int y) -> Color4B {
        return {static_cast<uint8_t>(x / 5), static_cast<uint8_t>(y / 3), static_cast<uint8_t>((x + y) % 256),
                255};
    };
    d.createView(1136, 640);
    RefPtr<Texture2D> picture = Texture2D::createWithSurface(surfaceOf(kW, kH, pictureAt));
    RefPtr<Texture2D> backdrop = Texture2D::createWithSurface(surfaceOf(1136, 640, backdropAt));
    auto ours = SdlRenderer::createHeadless(1136, 640);
    auto reference = SdlRenderer::createHeadless(1136, 640);
    ASSERT_TRUE(ours && reference);
    SDL_Renderer* sdl = reference->getSdlRenderer();
    // Built a second time because the first surfaces went to the engine's textures. SDL copies the
    // pixels of these two on upload, so they are freed right after it.
    SDL_Surface* pictureSurface = surfaceOf(kW, kH, pictureAt);
    SDL_Surface* backdropSurface = surfaceOf(1136, 640, backdropAt);
    SDL_Texture* pictureTexture = SDL_CreateTextureFromSurface(sdl, pictureSurface);
    SDL_Texture* backdropTexture = SDL_CreateTextureFromSurface(sdl, backdropSurface);
    SDL_FreeSurface(pictureSurface);
    SDL_FreeSurface(backdropSurface);
    // The backdrop replaces what is there, while the picture is blended over it, as the renderer
    // under test has to do.
    SDL_SetTextureBlendMode(pictureTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(backdropTexture, SDL_BLENDMODE_NONE);

    struct Case {
        const char* name;
        Vec2 at;   // lower-left corner, design points
        Rect part; // of the picture, pixels
    };
    const Case cases[] = {
        {"whole, on screen", {10, 10}, {0, 0, kW, kH}},
        {"off the left and top edges", {-40, 250}, {0, 0, kW, kH}},
        {"off the right and bottom edges", {500, -50}, {0, 0, kW, kH}},
        {"a frame inside the picture", {200, 100}, {20, 5, 250, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float w = c.part.size.width, h = c.part.size.height;
        ours->beginFrame(kBlack);
        ours->drawTexturedQuad(backdrop, {0, 0, 1136, 640}, false, false, false, {0, 0, 568, 320},
                               AffineTransform::identity(), {255, 255, 255, 255});
        // Half the pixel size in points is the full size again on this output, so the picture
        // stays unscaled.
        ours->drawTexturedQuad(picture, c.part, false, false, false, {c.at.x, c.at.y, w / 2, h / 2},
                               AffineTransform::identity(), {255, 255, 255, 255});
        ours->endFrame();
        SDL_RenderCopy(sdl, backdropTexture, nullptr, nullptr);
        const SDL_Rect src{int(c.part.origin.x), int(c.part.origin.y), int(w), int(h)};
        // SDL measures from the top, so the lower-left corner is flipped and the height taken off.
        // At {-40, 250} the copy starts at x -80 and y 640 - 500 - 200 = -60, beyond both edges;
        // at {500, -50} it starts at 1000, 540 and runs past the right and bottom ones.
        const SDL_Rect dst{int(c.at.x * 2), int(640 - c.at.y * 2 - h), int(w), int(h)};
        SDL_RenderCopy(sdl, pictureTexture, &src, &dst);
        // SDL may queue the copies, so they are carried out before the pixels are read.
        SDL_RenderFlush(sdl);
        SurfacePtr a = ours->readPixels(), b = reference->readPixels();
        ASSERT_TRUE(a && b);
        int differing = 0;
        // Rows are compared one at a time because the pitch of a surface can exceed the 1136 * 4
        // bytes in use. No rounding is tolerated: a single different byte makes the row count.
        for (int y = 0; y < 640; ++y)
            differing += std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                                     static_cast<uint8_t*>(b->pixels) + y * b->pitch, 1136 * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ";
    }
    // The textures must go before the reference renderer does, because its destruction frees them
    // as well.
    SDL_DestroyTexture(pictureTexture);
    SDL_DestroyTexture(backdropTexture);
}

TEST_F(RenderSoftwareTest, EmptyOutputOrTargetIsRefused) {
    LogCapture logs;
    EXPECT_EQ(SdlRenderer::createHeadless(0, 10), nullptr);
    EXPECT_EQ(Texture2D::createRenderTarget(10, -1), nullptr);
    EXPECT_EQ(Texture2D::createWithSurface(nullptr), nullptr);
    // Each refusal leaves exactly one line, so none of the three fails silently.
    EXPECT_EQ(logs.lines.size(), 3u);
}

} // namespace

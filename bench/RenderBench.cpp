/*
 * Times how long the software renderer takes to draw one fixed, crowded scene. Two generated
 * pictures are shared by all the sprites, the scene is built once before the timed loop, and each
 * iteration draws it again unchanged. The Director is a singleton, so it is reset before the setup
 * and again at the end.
 */
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A 50x50-pixel picture with a transparent border, as stage tiles and characters have.
Texture2D* tilePicture(uint8_t shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect inner{2, 2, 46, 46};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, shade, 255 - shade, 128, 255));
    return Texture2D::createWithSurface(s);
}

// One software-drawn 1136x640 frame: the screen full of 25-point tiles (23 x 13) and 200 sprites
// over them, some mirrored, some turned, some see-through.
void BM_SoftwareFrameOfTilesAndSprites(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    d.setContentScaleFactor(2);
    d.setDesignResolutionSize(568, 320, ResolutionPolicy::ShowAll);
    d.createView(1136, 640);
    auto renderer = SdlRenderer::createHeadless(1136, 640);
    RefPtr<Texture2D> tiles = tilePicture(40);
    RefPtr<Texture2D> actors = tilePicture(200);

    Scene* scene = Scene::create();
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 23; ++col) {
            Sprite* tile = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tiles));
            // At scale factor 2 a 50-pixel picture spans 25 points, hence the step of 25 and the
            // half-tile offset. 23 x 25 = 575 and 13 x 25 = 325 just cover the 568 x 320 design
            // area.
            tile->setPosition(12.5f + col * 25, 12.5f + row * 25);
            scene->addChild(tile);
        }
    for (int i = 0; i < 200; ++i) {
        Sprite* actor = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(actors));
        // Scatters the actors without randomness, so every run draws the same picture: i = 16
        // lands at (32, 228).
        actor->setPosition(static_cast<float>((i * 37) % 560), static_cast<float>((i * 53) % 310));
        if (i % 4 == 1) actor->setFlipX(true);
        // Effects can combine: i = 13 is both mirrored and turned.
        if (i % 10 == 3) actor->setRotation(30);
        if (i % 10 == 7) actor->setOpacity(128);
        scene->addChild(actor);
    }
    d.runWithScene(scene);
    for (auto _ : state) {
        d.drawScene(*renderer);
        // Makes the compiler treat memory as read and written here, so the frame's pixel writes
        // count as used.
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = 23 * 13 + 200;
    d.reset();
}
BENCHMARK(BM_SoftwareFrameOfTilesAndSprites)->Unit(benchmark::kMillisecond);

} // namespace

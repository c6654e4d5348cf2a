#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/SdlRenderer.h"
#include "engine/Transition.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Blending rounds differently from one blitter to another: a few steps of slack.
constexpr int kSlack = 3;

bool near(const uint8_t* p, const Color3B& c) {
    return std::abs(p[0] - c.r) <= kSlack && std::abs(p[1] - c.g) <= kSlack && std::abs(p[2] - c.b) <= kSlack;
}

Scene* filled(const Color4B& color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

// Where on the 568x320 output (one pixel per point) to look, and what to find there.
struct Probe {
    int x, y; // pixels, y down
    Color3B expected;
};

struct Moment {
    int frame; // frames after the change started
    std::vector<Probe> probes;
};

struct TransitionCase {
    const char* name;
    std::function<Scene*(Scene*)> make; // one second: 60 frames
    std::vector<Moment> moments;
};

struct RenderTransitionTest : ::testing::Test {
    Director& d = Director::getInstance();
    GameScreen screen{568, 320};
    std::unique_ptr<SdlRenderer> renderer;
    void SetUp() override {
        renderer = SdlRenderer::createHeadless(568, 320);
        ASSERT_TRUE(renderer);
        d.setRenderer(renderer.get());
    }
    void TearDown() override {
        d.setRenderer(nullptr);
        d.reset();
    }
};

constexpr Color3B kOut{255, 0, 0}, kIn{0, 0, 255}, kBlack{0, 0, 0};

TEST_F(RenderTransitionTest, EachTransitionShowsTheRightSceneAtStartMiddleAndEnd) {
    const TransitionCase cases[] = {
        {"fade",
         [](Scene* in) { return TransitionFade::create(1.0f, in); },
         {{0, {{284, 160, kOut}}},
          {15, {{284, 160, Color3B{128, 0, 0}}}}, // half way into the colour
          {30, {{284, 160, kBlack}, {5, 5, kBlack}}},
          {45, {{284, 160, Color3B{0, 0, 128}}}},
          {60, {{284, 160, kIn}}}}},
        {"cross-fade",
         [](Scene* in) { return TransitionCrossFade::create(1.0f, in); },
         {{0, {{284, 160, kOut}, {0, 0, kOut}, {567, 319, kOut}}},
          {30, {{284, 160, Color3B{128, 0, 128}}, {0, 0, Color3B{128, 0, 128}}}},
          {60, {{284, 160, kIn}}}}},
        {"clockwise radial wipe",
         [](Scene* in) { return TransitionRadialCW::create(1.0f, in); },
         {{0, {{284, 80, kOut}, {426, 80, kOut}, {426, 240, kOut}, {142, 240, kOut}, {142, 80, kOut}}},
          // A quarter: the sweep has passed twelve to three o'clock, the upper right quarter.
          {15,
           {{426, 80, kIn},
            {300, 20, kIn},
            {426, 240, kOut},
            {142, 240, kOut},
            {142, 80, kOut},
            {270, 20, kOut}}},
          // Half: the right half is uncovered.
          {30,
           {{426, 80, kIn},
            {426, 240, kIn},
            {300, 300, kIn},
            {270, 300, kOut},
            {142, 240, kOut},
            {142, 80, kOut}}},
          {45, {{142, 240, kIn}, {142, 80, kOut}, {270, 20, kOut}}},
          {60, {{142, 80, kIn}, {284, 160, kIn}}}}},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.reset();
        d.runWithScene(filled(kRed));
        d.step();
        d.replaceScene(c.make(filled(kBlue)));
        d.step(); // the change starts and its first frame is drawn
        int frame = 0;
        for (const Moment& m : c.moments) {
            while (frame < m.frame) {
                d.step();
                ++frame;
            }
            SurfacePtr s = renderer->readPixels();
            for (const Probe& p : m.probes) {
                const auto* px = static_cast<const uint8_t*>(s->pixels) + p.y * s->pitch + p.x * 4;
                EXPECT_TRUE(near(px, p.expected))
                    << "frame " << m.frame << " at " << p.x << "," << p.y << ": " << int(px[0]) << ","
                    << int(px[1]) << "," << int(px[2]);
            }
        }
        EXPECT_EQ(dynamic_cast<TransitionScene*>(d.getRunningScene()), nullptr); // over at frame 60
    }
}

} // namespace

#pragma once

// Shared set-up for the game's tests: a fresh frame clock with the game's screen, a writable
// directory and settings store of the test's own, a game state loaded from that store on first use,
// and pictures made in memory.

#include "GameManager.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "support/DesignScreen.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Readable failure messages for the engine's small value types.
namespace engine {
inline void PrintTo(const Vec2& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Color3B& c, std::ostream* os) {
    *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
} // namespace engine

namespace gametest {

using testsupport::kContentScale;
using testsupport::kDesignHeight;
using testsupport::kDesignWidth;

// A fresh directory of the test's own; its path comes as text, the form the game's code takes.
class TempDir : private testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("zq-game") {}
    const std::string& path() const { return text(); }
};

// A picture of one colour, pixelWidth x pixelHeight pixels (half as many points), put into the
// sprite-frame cache under `name`.
inline engine::SpriteFrame* addSolidFrame(const std::string& name, int pixelWidth, int pixelHeight,
                                          engine::Color4B color = {}) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(surface);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    return frame;
}

inline engine::SpriteFrame* cachedFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
}

// Base fixture: every test starts on frame 0 with no scene, an empty store in its own directory and
// no game state yet (the first GameManager::sharedManager() loads it from that store).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
        d.setContentScaleFactor(kContentScale);
        dir_ = std::make_unique<TempDir>();
        ASSERT_FALSE(dir_->path().empty());
        engine::FileUtils::getInstance().setWritablePath(dir_->path());
        engine::Settings::getInstance().open(dir_->path());
        GameManager::resetForTests();
    }

    void TearDown() override {
        engine::Director::getInstance().reset();
        GameManager::resetForTests();
        GameManager::wallClock = &GameManager::systemWallClock;
        engine::Settings::getInstance().close();
        engine::SpriteFrameCache::getInstance().removeAll();
    }

    // Runs a new scene holding `layer` (entered at once) and returns the scene.
    engine::Scene* runWithLayer(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::getInstance().runWithScene(scene);
        return scene;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance().step();
    }

    // One finger, queued for the next step.
    static void touchDown(int id, float x, float y) {
        engine::Director::getInstance().queueTouchDown(id, {x, y});
    }
    static void touchMove(int id, float x, float y) {
        engine::Director::getInstance().queueTouchMove(id, {x, y});
    }
    static void touchUp(int id, float x, float y) {
        engine::Director::getInstance().queueTouchUp(id, {x, y});
    }
    static void touchCancel(int id, float x, float y) {
        engine::Director::getInstance().queueTouchCancel(id, {x, y});
    }

    const std::string& writableDir() const { return dir_->path(); }

    // For a table of cases that each need the state of a first start: a new empty store, no game
    // state, no scene.
    void startAfresh() {
        TearDown();
        SetUp();
    }

private:
    std::unique_ptr<TempDir> dir_;
};

} // namespace gametest

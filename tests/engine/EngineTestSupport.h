#pragma once

// Shared helpers of the engine's tests: log lines captured for a scope, a fresh temporary directory,
// files and pictures written into it and read back, the game's screen on a fresh frame clock, the
// file lookup pointed at a test's own root, and a renderer that only records what it is asked to draw.

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Types.h"
#include "support/DesignScreen.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace enginetest {

using testsupport::kContentScale;
using testsupport::kDesignHeight;
using testsupport::kDesignWidth;

// Collects the log lines for its lifetime; the log goes back to standard error at the end.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Every line, each ending in a newline: for failure messages.
    std::string all() const {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    std::vector<std::string> lines;
};

// A fresh directory of the test's own, named after `prefix`; see testsupport::TempDir.
class TempDir : public testsupport::TempDir {
public:
    explicit TempDir(const std::string& prefix = "zq-engine") : testsupport::TempDir(prefix) {}
};

// Writes `bytes` to `path` as they are, making the directories on the way.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) ADD_FAILURE() << path << ": cannot be written";
}

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of tests/fixtures, by its name there ("fonts/tiny.fnt").
inline std::string readFixture(const std::string& name) {
    return readFile(std::filesystem::path(ZQ_FIXTURES) / name);
}

// Saves a PNG picture of w x h pixels whose pixel (x, y), y down, is colourAt(x, y), making the
// directories on the way.
inline void writePicture(const std::filesystem::path& path, int w, int h,
                         const std::function<engine::Color4B(int x, int y)>& colourAt) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = colourAt(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    const int saved = IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << path << ": " << IMG_GetError();
}

// A picture of one colour.
inline void writePicture(const std::filesystem::path& path, int w, int h, engine::Color4B colour) {
    writePicture(path, w, h, [colour](int, int) { return colour; });
}

// "r,g,b": colours compared as text, so that a failure prints them readably.
inline std::string rgb(const engine::Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The pixel (x, y), y down, of an RGBA32 picture.
inline engine::Color4B pixel(const engine::SurfacePtr& s, int x, int y) {
    auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The pixel under a design point of the game's screen drawn at its content scale (1136 x 640).
inline engine::Color4B pixelAtPoint(const engine::SurfacePtr& s, engine::Vec2 point) {
    return pixel(s, static_cast<int>(point.x * kContentScale),
                 static_cast<int>((kDesignHeight - point.y) * kContentScale));
}

// The game's screen on a fresh frame clock for the life of the object, shown in a window of
// viewWidth x viewHeight pixels when one is asked for. The content scale it found comes back at the
// end, so that no other test inherits this one's.
class GameScreen {
public:
    explicit GameScreen(int viewWidth = 0, int viewHeight = 0)
        : previousScale_(engine::Director::getInstance().getContentScaleFactor()) {
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setContentScaleFactor(kContentScale);
        d.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
        if (viewWidth > 0 && viewHeight > 0) d.createView(viewWidth, viewHeight);
    }
    ~GameScreen() { engine::Director::getInstance().setContentScaleFactor(previousScale_); }
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

private:
    float previousScale_;
};

// Points the file lookup at `root` for the life of the object, with the given resolution
// directories when they are named; the root and directories it found come back at the end.
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(const std::string& root)
        : previousRoot_(files().getAssetRoot()), previousOrder_(files().getSearchResolutionsOrder()) {
        files().setAssetRoot(root);
    }
    ScopedAssetRoot(const std::string& root, const std::vector<std::string>& order) : ScopedAssetRoot(root) {
        files().setSearchResolutionsOrder(order);
    }
    ~ScopedAssetRoot() {
        files().setAssetRoot(previousRoot_);
        files().setSearchResolutionsOrder(previousOrder_);
    }
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

private:
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    std::string previousRoot_;
    std::vector<std::string> previousOrder_;
};

// Draws nothing; keeps what it was asked to draw: one texture per call (null for plain colour) and
// every vertex, in order. A quad comes as one call of its corners bottom-left, bottom-right,
// top-right, top-left. Its output is the game's screen at its content scale.
class RecordingRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* drawn, int vertexCount, const int*,
                       int) override {
        textures.push_back(texture);
        vertices.insert(vertices.end(), drawn, drawn + vertexCount);
    }
    void pushTarget(engine::Texture2D*) override {}
    void popTarget() override {}
    int outputWidth() const override { return static_cast<int>(kDesignWidth * kContentScale); }
    int outputHeight() const override { return static_cast<int>(kDesignHeight * kContentScale); }

    int calls() const { return static_cast<int>(textures.size()); }
    int textured() const {
        int n = 0;
        for (const engine::Texture2D* t : textures)
            n += t != nullptr;
        return n;
    }

    std::vector<engine::Texture2D*> textures;
    std::vector<engine::Vertex> vertices;
};

} // namespace enginetest

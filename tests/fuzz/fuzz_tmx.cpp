// Feeds arbitrary bytes to the TMX parser, then builds and draws whatever it accepts.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/TMXMapInfo.h"
#include "engine/TMXTiledMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NullRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(engine::Texture2D*, const engine::Vertex*, int, const int*, int) override {}
    void pushTarget(engine::Texture2D*) override {}
    void popTarget() override {}
    int outputWidth() const override { return 1136; }
    int outputHeight() const override { return 640; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Director::getInstance().setContentScaleFactor(2);
        // The same missing directory as the asset root: paths that climb out of it reach nothing either.
        engine::FileUtils::getInstance().setAssetRoot("/nonexistent-fuzz-dir");
        return true;
    }();
    (void)quiet;
    // A directory that does not exist: tileset files named by the input are never found.
    auto info = engine::TMXMapInfo::parse(reinterpret_cast<const char*>(data), size, "/nonexistent-fuzz-dir/",
                                          "fuzz.tmx");
    if (info) {
        for (const engine::TMXLayerInfo& layer : info->layers)
            for (uint32_t raw : layer.tiles)
                if (const engine::TMXTilesetInfo* ts = info->tilesetForGid(raw & engine::kTMXGidMask))
                    (void)ts->rectForGid(raw & engine::kTMXGidMask);
        engine::TMXTiledMap* map = engine::TMXTiledMap::createWithInfo(std::move(*info));
        if (map) {
            NullRenderer renderer;
            map->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B{});
            for (const auto& layer : map->getLayers())
                (void)layer->tileGIDAt({1, 1});
        }
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}

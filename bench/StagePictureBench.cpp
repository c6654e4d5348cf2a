// The whole-stage picture of the pack's widest stage: built, stepped once and drawn a screen at a
// time (the target: under a second), then saved as PNG.
#include "headless/StagePicture.h"

#include "engine/TMXMapInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Both benchmarks take their input from widestStage(), which parses the pack's maps to choose one.
// The first times StagePicture::draw on each iteration; the second draws once up front, so only
// savePng is timed. A failed draw ends either benchmark with the text left in `error`.
std::string packDir() { return std::string(ZQ_BUILD_DIR) + "/assets"; }

// The stage of the pack with the widest map.
std::string widestStage() {
    std::string best = "1-1";
    int widest = 0;
    std::error_code ec;
    // With `ec`, a directory that cannot be opened gives an empty range instead of throwing, and
    // "1-1" is returned.
    for (const auto& entry : std::filesystem::directory_iterator(packDir() + "/map-2x", ec)) {
        if (entry.path().extension() != ".tmx" || entry.path().stem() == "stagesel") continue;
        auto map = engine::TMXMapInfo::parseFile(entry.path().string());
        // The strict comparison keeps the first of equally wide maps, and directory order is
        // unspecified.
        if (map && map->mapWidth > widest) widest = map->mapWidth, best = entry.path().stem().string();
    }
    return best;
}

void BM_StagePicture(benchmark::State& state) {
    // Built before the loop so that scanning the maps is not timed.
    const StagePicture::Request request{widestStage(), false, packDir()};
    std::string error;
    std::unique_ptr<StagePicture> picture;
    for (auto _ : state) {
        picture = StagePicture::draw(request, error);
        if (!picture) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(picture->rgba().data());
    }
    state.SetLabel(request.stage);
    // The cast comes before the product, so it is computed in double and cannot overflow int.
    state.counters["pixels"] = static_cast<double>(picture->width()) * picture->height();
}
BENCHMARK(BM_StagePicture)->Unit(benchmark::kMillisecond);

void BM_StagePictureSavePng(benchmark::State& state) {
    std::string error;
    std::unique_ptr<StagePicture> picture = StagePicture::draw({widestStage(), false, packDir()}, error);
    if (!picture) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "zq-bench-stage-picture.png").string();
    for (auto _ : state)
        if (!picture->savePng(file, error)) state.SkipWithError(error.c_str());
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_StagePictureSavePng)->Unit(benchmark::kMillisecond);

} // namespace

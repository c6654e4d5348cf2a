// Attempts: writing one when a stage ends (into a store that already keeps a full stage, so every
// write also drops the oldest), and reading back a stage's kept attempts with their routes, as the
// theatre does after a clear.
#include "Attempts/AttemptStore.h"
#include "Attempts/RouteCodec.h"
#include "HostSetup.h"

#include "engine/Settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// A typical attempt: twenty seconds of walking and jumping.
constexpr int kRouteFrames = 20 * 60;

Attempt typicalAttempt() {
    Attempt a;
    a.stage = "1-3";
    a.outcome = AttemptOutcome::Death;
    a.cause = DeathCause::Object;
    a.killer = "Kuri";
    a.frames = kRouteFrames;
    for (int i = 0; i < kRouteFrames; ++i) {
        const double hop = std::max(0.0, 90 * std::sin((i % 70) * 3.14159265 / 44));
        a.route.push_back({100 + 2.5f * static_cast<float>(i % 900), static_cast<float>(37.5 + hop),
                           (i / 300) % 2 == 1, 0});
    }
    a.x = a.route.back().x;
    a.y = a.route.back().y;
    return a;
}

// A store of its own in a new directory on the disk, holding a full stage of attempts.
struct FullStore {
    std::string dir = hostsetup::makeTempDir();
    FullStore() {
        engine::Settings::getInstance().open(dir);
        engine::Settings::getInstance().setIntegerForKey("DEATH_COUNT", 1);
        engine::Settings::getInstance().flush();
        for (int i = 0; i < AttemptStore::kKeptPerStage; ++i) {
            Attempt a = typicalAttempt();
            AttemptStore::shared().keep(a);
        }
    }
    ~FullStore() {
        engine::Settings::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_AttemptWrittenAtTheStagesEnd(benchmark::State& state) {
    FullStore store;
    const Attempt attempt = typicalAttempt();
    for (auto _ : state) {
        Attempt a = attempt;
        if (!AttemptStore::shared().keep(a)) state.SkipWithError("the attempt was not written");
    }
    state.counters["route_bytes"] = static_cast<double>(RouteCodec::pack(attempt.route).size());
    state.counters["store_bytes"] =
        static_cast<double>(std::filesystem::file_size(store.dir + "/" + engine::Settings::kDefaultFileName));
    state.SetLabel(std::to_string(kRouteFrames) + "-frame route");
}
BENCHMARK(BM_AttemptWrittenAtTheStagesEnd)->Unit(benchmark::kMicrosecond);

void BM_StagesAttemptsReadForTheTheatre(benchmark::State& state) {
    FullStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(AttemptStore::shared().attempts("1-3", true));
    state.SetLabel(std::to_string(AttemptStore::kKeptPerStage) + " attempts");
}
BENCHMARK(BM_StagesAttemptsReadForTheTheatre)->Unit(benchmark::kMillisecond);

} // namespace

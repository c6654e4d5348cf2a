// The solver's search on stage 1-6: frames simulated per second (to hold against BM_StageLoop), the
// search's own cost per try, what branching from a forked copy of the process would cost instead
// of starting the stage again and replaying to the branch point, and the shortening of a clear.
#include "Explorer.h"
#include "Gestures.h"
#include "Playback.h"
#include "Shortener.h"

#include "headless/StageRun.h"

#include <cstdlib>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

constexpr const char* kSolvedStage = "1-6";
// Frames a forked branch plays before it reports, as a move of the search.
constexpr int kBranchFrames = 8;

// Opened once and kept for the process (the stage benchmarks that follow set the game up anew), and
// closed at exit before the game's singletons go, so that its stage is not torn down after them.
StageRun* keptRun = nullptr;

StageRun* solverRun() {
    static StageRun* run = [] {
        std::string error;
        bool refused = false;
        keptRun = StageRun::open({kSolvedStage, false, std::string(ZQ_BUILD_DIR) + "/assets"}, error, refused)
                      .release();
        std::atexit([] { delete keptRun; });
        return keptRun;
    }();
    return run;
}

void BM_SolverSearchOnStage(benchmark::State& state) {
    StageRun* run = solverRun();
    if (!run) {
        state.SkipWithError("content pack not built");
        return;
    }
    solver::Explorer explorer(*run, solver::gesturesFor(*run).gestures, 1, 20);
    const long long before = run->framesSimulated();
    for (auto _ : state)
        benchmark::DoNotOptimize(explorer.tryOnce());
    state.SetLabel(kSolvedStage);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(run->framesSimulated() - before), benchmark::Counter::kIsRate);
    state.counters["situations"] = static_cast<double>(explorer.situations());
}
BENCHMARK(BM_SolverSearchOnStage)->Unit(benchmark::kMicrosecond)->MinTime(3);

// Starting the stage again, as every try and every window trial does before it replays.
void BM_SolverStageRestart(benchmark::State& state) {
    StageRun* run = solverRun();
    if (!run) {
        state.SkipWithError("content pack not built");
        return;
    }
    for (auto _ : state)
        run->restart();
    state.SetLabel(kSolvedStage);
}
BENCHMARK(BM_SolverStageRestart)->Unit(benchmark::kMicrosecond);

// The shortening of the fastest clear: the stage's recorded clear after a wait of 200 frames at
// the start, which the shortening cuts, and then whatever else it finds.
void BM_SolverShortening(benchmark::State& state) {
    StageRun* run = solverRun();
    InputScript script;
    std::string error;
    if (!run || !script.load(std::string(ZQ_FIXTURES) + "/inputs/" + kSolvedStage + "-clear.txt", error)) {
        state.SkipWithError("content pack not built");
        return;
    }
    std::vector<InputEvent> clear = script.events();
    for (InputEvent& e : clear)
        e.frame += 200;
    const solver::Outcome recorded = solver::replay(*run, clear, 10000);
    solver::Outcome outcome = recorded;
    const long long before = run->framesSimulated();
    for (auto _ : state) {
        outcome = recorded;
        benchmark::DoNotOptimize(solver::Shortener(*run).shorten(clear, outcome));
    }
    state.SetLabel(std::string(kSolvedStage) + ": frame " + std::to_string(recorded.frame) + " to " +
                   std::to_string(outcome.frame));
    state.counters["frames"] =
        static_cast<double>(run->framesSimulated() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolverShortening)->Unit(benchmark::kMillisecond)->Iterations(3);

// The other way to branch: a forked copy of the process plays a move and ends.
void BM_SolverForkedBranch(benchmark::State& state) {
    StageRun* run = solverRun();
    if (!run) {
        state.SkipWithError("content pack not built");
        return;
    }
    run->restart();
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            for (int f = 0; f < kBranchFrames; ++f)
                run->step();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.SetLabel(std::string(kSolvedStage) + ", " + std::to_string(kBranchFrames) + " frames in the copy");
}
BENCHMARK(BM_SolverForkedBranch)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Runs the solver over stages named on the command line, or over the pack's whole map directory
 * when none is named, and prints a table for each. A stage that cannot be opened does not stop the
 * rest. The exit status is the worst outcome met: 0 when all were cleared, 1 when some were not, 2
 * when a stage did not open or --seconds was bad.
 */
#include "SolveMode.h"

#include "SolveReport.h"
#include "Solver.h"

#include "headless/StageRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seconds for each stage unless --seconds says otherwise.
constexpr double kDefaultSeconds = 20;

// The pack's stages: the maps of its map directory but the world map.
std::vector<std::string> packStages(const std::string& pack) {
    std::vector<std::string> out;
    // With the error code, a missing directory yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(pack) / "map-2x", ec))
        if (entry.path().extension() == ".tmx" && entry.path().stem() != "stagesel")
            out.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the output order the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

bool asksForSolve(int argc, char** argv) {
    // Starts at 2 because argv[1] is the pack. A true result therefore also guarantees the argv[1]
    // that runSolveMode reads unchecked.
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--solve") == 0) return true;
    return false;
}

int runSolveMode(int argc, char** argv) {
    const std::string pack = argv[1];
    bool easy = false;
    solver::SolveSettings settings;
    settings.seconds = kDefaultSeconds;
    std::vector<std::string> stages;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--solve") continue;
        if (a == "--easy") {
            easy = true;
        } else if (a == "--seconds" && i + 1 < argc) {
            settings.seconds = std::atof(argv[++i]);
            // atof gives 0 for text that is not a number, and the negated test also refuses NaN.
            if (!(settings.seconds > 0)) {
                std::fprintf(stderr, "zq_stagecheck: --seconds needs a number of seconds above 0\n");
                return 2;
            }
        } else {
            stages.push_back(a);
        }
    }
    if (stages.empty()) stages = packStages(pack);
    int status = 0;
    for (const std::string& stage : stages) {
        std::string error;
        bool refused = false;
        std::unique_ptr<StageRun> run = StageRun::open({stage, easy, pack}, error, refused);
        if (!run) {
            std::printf("%s: %s%s\n", stage.c_str(), refused ? "refused: " : "", error.c_str());
            status = 2;
            continue;
        }
        const solver::SolveResult result = solver::Solver::solve(*run, settings);
        std::fputs(solver::toTable(result).c_str(), stdout);
        // A solve can take many seconds, so each table is pushed out before the next one starts,
        // even into a pipe.
        std::fflush(stdout);
        // max keeps a 2 from an earlier stage that did not open.
        if (!result.cleared) status = std::max(status, 1);
    }
    return status;
}

// zandelquest: the desktop host (a window), the headless runner, the map inspector, the stats and
// death map of kept attempts, and the stage solver.
#include "desktop/DesktopHost.h"
#include "headless/DeathsCommand.h"
#include "headless/HeadlessRunner.h"
#include "headless/MapInfo.h"
#include "headless/SolveCommand.h"
#include "headless/StatsCommand.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The solve command keeps its usage in kSolveUsage, so help and usage errors print both texts.
const char* kUsage =
    "usage:\n"
    "  zandelquest [--stage NAME | --map FILE.tmx] [--watch] [--easy] [--record FILE] [--fullscreen]\n"
    "              [--assets DIR] [--save-dir DIR] [--site-url URL] [--ad-server URL] [--verbose]\n"
    "              [--quick-retry | --no-quick-retry] [--no-theatre]\n"
    "  zandelquest --controls [--save-dir DIR]   print the controls file in force\n"
    "  zandelquest play --headless [--stage NAME | --map FILE.tmx] [--easy] [--input FILE] [--frames N]\n"
    "              [--dump FILE] [--dump-objects] [--screenshot-at F:FILE.png ...] [--assets DIR]\n"
    "              [--save-dir DIR] [--site-url URL] [--ad-server URL] [--realtime] [--theatre]\n"
    "              [--quick-retry] [--watch] [--replace-at F:FILE ...]\n"
    "  zandelquest map-info FILE.tmx\n"
    "  zandelquest stats [--save-dir DIR] [--json]\n"
    "  zandelquest deaths STAGE [--save-dir DIR | --from INPUT...] [--easy] [--assets DIR] --out FILE.png\n"
    "              [--json FILE]\n";

// Starts at 2 because argv[1] is the command word itself.
bool hasHeadless(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return true;
    return false;
}

// Prints to standard error and hands back exit code 2, so that callers can return its result
// directly.
int usageError(const std::string& message) {
    std::fprintf(stderr, "zandelquest: %s\n%s%s", message.c_str(), kUsage, kSolveUsage);
    return 2;
}

} // namespace

// The first argument picks the command, and each branch returns the exit code of its handler.
// Whatever matches no command goes to the desktop parser, so options can stand first without a
// command word, and an unknown word is for that parser to judge.
int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    std::string error;
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(kSolveUsage, stdout);
        return 0;
    }
    if (command == "map-info") {
        // Three arguments are the program, the command and the file.
        if (argc != 3) return usageError("map-info takes one map file");
        return printMapInfo(argv[2]);
    }
    if (command == "solve") {
        SolveOptions options;
        if (!parseSolveOptions(argc, argv, 2, options, error)) return usageError(error);
        return runSolve(options);
    }
    if (command == "stats") return runStatsCommand(argc, argv, 2);
    if (command == "deaths") return runDeathsCommand(argc, argv, 2);
    // "play" without --headless falls through to the desktop window below.
    if (command == "play" && hasHeadless(argc, argv)) {
        HeadlessOptions options;
        if (!parseHeadlessOptions(argc, argv, 2, options, error)) return usageError(error);
        return runHeadless(options);
    }
    DesktopOptions options;
    // The word "play" is skipped when present: "play --easy" is parsed from index 2, a plain
    // "--easy" from index 1.
    if (!parseDesktopOptions(argc, argv, command == "play" ? 2 : 1, options, error)) return usageError(error);
    return runDesktop(options);
}

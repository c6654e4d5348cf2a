#pragma once

#include <string>
#include <vector>

// zandelquest solve STAGE [--easy] [--assets DIR] [--seconds N] [--tries N] [--seed N] [--out INPUT.txt]
//                   [--fastest INPUT.txt] [--from INPUT.txt ...] [--json FILE] [--picture FILE.png]
//                   [--near-misses DIR]
// Searches an input that clears STAGE (a stage of the pack, or a map file NAME.tmx played as stage
// NAME with the pack's pictures) and reports its tightest window. --out writes the most forgiving
// clear found, --fastest the earliest-ending one. --from gives a clear known beforehand (a recorded
// input), measured after the search like its own and kept when more forgiving. --near-misses writes a handful
// of the search's tries that died, as runner inputs DIR/STAGE-near-N.txt, for the stage's death map. Exit
// code 0 with a clear, 1 without one, 2 for bad usage, an unknown stage or a map the game refuses.
struct SolveOptions {
    std::string stage;
    bool easy = false;
    std::string assetsDir;
    double seconds = 20;
    long long tries = 0; // a budget of tries instead of seconds
    unsigned long long seed = 1;
    std::string outFile;
    std::string fastestFile;
    std::string jsonFile;
    std::string pictureFile;
    std::string nearMissDir;
    std::vector<std::string> knownFiles; // --from
    bool quiet = false;                  // no progress lines
};

extern const char* const kSolveUsage;

// Parses the options after "solve"; false with a message on a bad one.
bool parseSolveOptions(int argc, char** argv, int first, SolveOptions& options, std::string& error);
// Runs the solve; the process exit code.
int runSolve(const SolveOptions& options);

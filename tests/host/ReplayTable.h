#pragma once

// The replay table (tests/fixtures/replays) and how a run's outcome is read from its dump, for every
// test that replays recorded input.

#include "RunnerProcess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// The first frame index (0-based) at which `pred` holds, or -1.
template <class P>
int firstWhere(const std::vector<std::string>& dump, P pred) {
    for (std::size_t i = 0; i < dump.size(); ++i)
        if (pred(dump[i])) return static_cast<int>(i);
    return -1;
}

inline bool heroStopped(const std::string& r) {
    return r.find("\"state\":1,\"ability\"") != std::string::npos;
}

// The stage has ended: the hero stopped, or (a warp, a clear, a retire start their fade at once)
// the scene that is coming in is another one.
inline bool stageEnded(const std::string& r) {
    return heroStopped(r) || field(r, "scene") != "GameSceneLayer";
}

struct ReplayRow {
    std::string table, stage, input;
    int frames = 0;
    int outcomeFrame = -1; // first frame in which the stage ended; -1: judged by the hash alone
    uint64_t finalHash = 0;
    std::string options;
};

inline std::vector<ReplayRow> replayRows() {
    std::vector<ReplayRow> rows;
    const std::filesystem::path dir = std::filesystem::path(ZQ_FIXTURES) / "replays";
    std::vector<std::filesystem::path> tables;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".txt") tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables) {
        std::ifstream in(table);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            ReplayRow row;
            std::string outcome;
            row.table = table.stem().string();
            fields >> row.stage >> row.input >> row.frames >> outcome >> row.finalHash;
            row.outcomeFrame = outcome == "-" ? -1 : std::stoi(outcome);
            std::getline(fields, row.options);
            rows.push_back(row);
        }
    }
    return rows;
}

// CTest lists a row by its stage and input, not by its bytes.
inline void PrintTo(const ReplayRow& row, std::ostream* out) {
    *out << row.stage << " " << row.input << row.options;
}

// The runner's arguments for a row after "--stage NAME" (or whatever starts it).
inline std::string replayArgs(const ReplayRow& row) {
    return " --frames " + std::to_string(row.frames) + " --input " + inputFile(row.input) + " " + row.options;
}

// The first frame (1-based) in which the stage ended, or 0, and the hash the table keeps: of the
// state in which the stage ended (the hero, the objects' count, the sounds) and of the state the run
// ends in (the scene that followed).
struct ReplayOutcome {
    int frame = 0;
    uint64_t hash = 0;
};

inline ReplayOutcome replayOutcome(const std::vector<std::string>& dump) {
    const int outcome = firstWhere(dump, stageEnded) + 1;
    const std::string& ended = outcome > 0 ? dump[static_cast<std::size_t>(outcome - 1)] : dump.back();
    return {outcome, hash(ended + dump.back())};
}

} // namespace e2e

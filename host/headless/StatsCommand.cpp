/*
 * Reads the kept attempts from the settings database in the save directory and prints them as a
 * table or as one line of JSON. The arguments choose the directory and the format, the store
 * yields the attempts, StageTally groups them, and one of the two printers writes the result to
 * standard output. Errors go to standard error with a non-zero exit code, so standard output
 * carries no half-written report.
 */
#include "headless/StatsCommand.h"

#include "HostSetup.h"
#include "headless/Json.h"

#include "Attempts/AttemptStore.h"
#include "Attempts/StageTally.h"

#include "engine/Settings.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: zandelquest stats [--save-dir DIR] [--json]\n"
    "  Prints, for every stage, the kept attempts: deaths by cause, retires, clears,\n"
    "  the best clear and the time played. DIR defaults to the desktop host's.\n";
constexpr int kFramesPerSecond = 60;

// 1:02:03 or 2:03 from frames.
std::string playTime(int64_t frames) {
    // Whole seconds only; the rest is cut off. 223380 frames are 3723 seconds, printed as 1:02:03,
    // and 7380 frames are 123 seconds, printed as 2:03. The hours appear from 3600 seconds on.
    const int64_t seconds = frames / kFramesPerSecond;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

// Gives text such as "label 3, other 1" in the order of the tally, and empty text when no cause is
// recorded.
std::string deathsByText(const StageTally& t) {
    std::string out;
    for (const auto& [label, count] : t.deathsBy)
        out += (out.empty() ? "" : ", ") + label + " " + std::to_string(count);
    return out;
}

void printText(const std::string& file, const std::vector<StageTally>& tallies) {
    std::printf("Attempts kept in %s (the last %d of each stage)\n", file.c_str(),
                AttemptStore::kKeptPerStage);
    if (tallies.empty()) {
        std::printf("No attempts kept yet.\n");
        return;
    }
    std::printf("%-10s %8s %6s %7s %6s %12s %11s\n", "stage", "attempts", "deaths", "retires", "clears",
                "best clear", "time played");
    // Sums the columns for the last row. Best clears are not added up, so that column stays blank
    // there.
    StageTally total;
    for (const StageTally& t : tallies) {
        const std::string name = t.stage + (t.easy ? " easy" : "");
        // A stage without a clear has no best value and shows a dash.
        const std::string best =
            t.bestClearFrames ? std::to_string(*t.bestClearFrames) + " frames" : std::string("-");
        std::printf("%-10s %8d %6d %7d %6d %12s %11s\n", name.c_str(), t.attempts, t.deaths, t.retires,
                    t.clears, best.c_str(), playTime(t.framesPlayed).c_str());
        if (t.deaths > 0) std::printf("%-10s deaths: %s\n", "", deathsByText(t).c_str());
        // More attempts can have been made than are kept. The extra line then tells that the
        // counts above cover just the latest ones.
        if (t.made > t.attempts)
            std::printf("%-10s %d attempts made, the latest %d kept\n", "", t.made, t.attempts);
        total.attempts += t.attempts;
        total.deaths += t.deaths;
        total.retires += t.retires;
        total.clears += t.clears;
        total.framesPlayed += t.framesPlayed;
    }
    std::printf("%-10s %8d %6d %7d %6d %12s %11s\n", "all", total.attempts, total.deaths, total.retires,
                total.clears, "", playTime(total.framesPlayed).c_str());
}

void printJson(const std::string& file, const std::vector<StageTally>& tallies) {
    // The document is put together by hand, so text goes through json::quote and commas are
    // written before each element but the first. Without tallies the result is still valid, with
    // an empty "stages" array.
    std::string out = "{\"file\":" + json::quote(file) + ",\"stages\":[";
    bool first = true;
    for (const StageTally& t : tallies) {
        out += std::string(first ? "" : ",") + "{\"stage\":" + json::quote(t.stage) +
               ",\"easy\":" + (t.easy ? "true" : "false") + ",\"attempts\":" + std::to_string(t.attempts) +
               ",\"made\":" + std::to_string(t.made) + ",\"deaths\":" + std::to_string(t.deaths) +
               ",\"deathsBy\":{";
        // The causes need a first-element flag of their own, because the outer one follows the
        // stages.
        bool firstCause = true;
        for (const auto& [label, count] : t.deathsBy) {
            out += std::string(firstCause ? "" : ",") + json::quote(label) + ":" + std::to_string(count);
            firstCause = false;
        }
        // A stage never cleared gets null for its best clear, which a reader can tell from a
        // number.
        out += "},\"retires\":" + std::to_string(t.retires) + ",\"clears\":" + std::to_string(t.clears) +
               ",\"bestClearFrames\":" + (t.bestClearFrames ? std::to_string(*t.bestClearFrames) : "null") +
               ",\"framesPlayed\":" + std::to_string(t.framesPlayed) + "}";
        first = false;
    }
    std::printf("%s]}\n", out.c_str());
}

} // namespace

// Returns 0 on success or help, 1 when the store reports an error and 2 for wrong arguments.
// Parsing starts at `first`, and a repeated --save-dir replaces the earlier one.
int runStatsCommand(int argc, char** argv, int first) {
    std::string saveDir = hostsetup::defaultSaveDir();
    bool asJson = false;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--json") {
            // The bounds check in the next condition sends a trailing --save-dir without a value
            // to the last branch, which words its message for that case.
            asJson = true;
        } else if (a == "--save-dir" && i + 1 < argc) {
            saveDir = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zandelquest stats: %s\n%s",
                         (a == "--save-dir" ? "--save-dir needs a value" : "unknown option " + a).c_str(),
                         kUsage);
            return 2;
        }
    }
    const std::string file = (std::filesystem::path(saveDir) / engine::Settings::kDefaultFileName).string();
    std::vector<Attempt> attempts;
    std::error_code ec;
    // A missing file is not an error: the list stays empty, and the report says that nothing is
    // kept yet.
    if (std::filesystem::exists(file, ec)) {
        AttemptStore store = AttemptStore::readOnly(file);
        attempts = store.attempts("", false);
        // Read failures show up in the store's error text, so it is checked after the query and
        // before anything is printed.
        if (!store.error().empty()) {
            std::fprintf(stderr, "zandelquest stats: %s: %s\n", file.c_str(), store.error().c_str());
            return 1;
        }
    }
    const std::vector<StageTally> tallies = StageTally::of(attempts);
    if (asJson) {
        printJson(file, tallies);
    } else {
        printText(file, tallies);
    }
    return 0;
}

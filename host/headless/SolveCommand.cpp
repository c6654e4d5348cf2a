/*
 * Solves one stage and writes out what was found. parseSolveOptions fills a SolveOptions; runSolve
 * opens the stage, runs the solver once, prints its table and then writes the files that were
 * asked for. One StageRun serves the solve, the route trace, the replays of near misses and the
 * picture, in that order, and the picture has to stay last. The exit code is 0 for a clear, 1 for
 * none, and 2 when the stage could not be opened or a file could not be read or written.
 */
#include "headless/SolveCommand.h"

#include "headless/StageRun.h"

#include "NearMisses.h"
#include "Route.h"
#include "RoutePicture.h"
#include "SolveReport.h"
#include "Solver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The longest budget one solve may be given, in seconds.
constexpr double kMaxSeconds = 86400;

// Closing before the test makes a failure to write out the buffer count too. A failed open also
// ends as false, because the stream stays in its failed state.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// Writes the near misses chosen from `misses` as DIR/STAGE-near-N.txt (N from 1), each checked to die
// as its try did, after removing the files of an earlier solve of the stage; how many were written,
// or -1 with a message.
int writeNearMisses(StageRun& run, const solver::SolveResult& result, const solver::NearMisses& misses,
                    const std::vector<engine::Vec2>& path, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Makes missing parent directories as well; a directory that is already there is no error.
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir + ": " + ec.message();
        return -1;
    }
    const std::string prefix = result.stage + "-near-";
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // 4 is the length of `.txt`. For a shorter name the unsigned subtraction wraps round, but
        // the condition tests the size first and then does not use `digits`.
        const std::size_t digits = name.size() - prefix.size() - 4;
        // The part between prefix and `.txt` must be all digits. For a stage `cave` the prefix has
        // 10 characters, so `cave-near-12.txt` gives 2 digits and its first other character at 12,
        // and it is removed; `cave-near-old.txt` stays.
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".txt") &&
            name.find_first_not_of("0123456789", prefix.size()) == prefix.size() + digits)
            fs::remove(entry.path(), ec);
    }
    int written = 0;
    for (const solver::NearMiss& miss : misses.chosen(path)) {
        const std::vector<InputEvent> input = miss.input();
        const solver::Outcome outcome = solver::replay(run, input, miss.frame);
        // A try that does not die again in the same frame is dropped. It takes no number, so the
        // files still count up from 1 without a gap.
        if (outcome.ending != StageRun::Ending::Died || outcome.frame != miss.frame) continue;
        // snprintf cuts the heading to 199 characters, so a long stage name cannot run past the
        // array.
        char heading[200];
        std::snprintf(heading, sizeof heading,
                      "A near miss of %s%s found by zandelquest solve: it dies in frame %d at (%.0f, %.0f)",
                      result.stage.c_str(), result.easy ? " (easy)" : "", miss.frame, miss.at.x, miss.at.y);
        const std::string file = dir + "/" + result.stage + "-near-" + std::to_string(written + 1) + ".txt";
        if (!writeFile(file, solver::inputText(input, heading))) {
            error = "cannot write " + file;
            // Near misses written before this one stay in the directory.
            return -1;
        }
        ++written;
    }
    return written;
}

} // namespace

const char* const kSolveUsage =
    "  zandelquest solve STAGE|MAP.tmx [--easy] [--assets DIR] [--seconds N | --tries N] [--seed N]\n"
    "              [--out INPUT.txt] [--fastest INPUT.txt] [--from INPUT.txt ...] [--json FILE]\n"
    "              [--picture FILE.png] [--near-misses DIR] [--quiet]\n";

// The one argument without a leading dash is the stage, and it may stand anywhere among the
// options. After a false return `o` may be half filled.
bool parseSolveOptions(int argc, char** argv, int first, SolveOptions& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--easy") {
            o.easy = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--assets" || a == "--seconds" || a == "--tries" || a == "--seed" || a == "--out" ||
                   a == "--fastest" || a == "--from" || a == "--json" || a == "--picture" ||
                   a == "--near-misses") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            const std::string v = argv[++i];
            char* end = nullptr;
            if (a == "--assets") o.assetsDir = v;
            if (a == "--out") o.outFile = v;
            if (a == "--fastest") o.fastestFile = v;
            // May be given more than once, each file being added; the other options keep their
            // last value.
            if (a == "--from") o.knownFiles.push_back(v);
            if (a == "--json") o.jsonFile = v;
            if (a == "--picture") o.pictureFile = v;
            if (a == "--near-misses") o.nearMissDir = v;
            if (a == "--seconds") {
                o.seconds = std::strtod(v.c_str(), &end);
                // `!(o.seconds > 0)` also refuses NaN, which strtod can read and which `o.seconds
                // <= 0` would let pass. `*end` refuses trailing text such as `10s`.
                if (v.empty() || *end || !(o.seconds > 0) || o.seconds > kMaxSeconds) {
                    error = "--seconds needs a number of seconds above 0";
                    return false;
                }
            }
            if (a == "--tries") {
                o.tries = std::strtoll(v.c_str(), &end, 10);
                if (v.empty() || *end || o.tries < 1) {
                    error = "--tries needs a whole number above 0";
                    return false;
                }
            }
            if (a == "--seed") {
                o.seed = std::strtoull(v.c_str(), &end, 10);
                // An empty value reads as 0 with nothing left over, and 0 is a valid seed, so only
                // the test for emptiness refuses it.
                if (v.empty() || *end) {
                    error = "--seed needs a whole number";
                    return false;
                }
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.stage.empty()) {
            o.stage = a;
        } else {
            error = "solve takes one stage, not " + o.stage + " and " + a;
            return false;
        }
    }
    if (o.stage.empty()) {
        error = "solve needs a stage";
        return false;
    }
    return true;
}

int runSolve(const SolveOptions& o) {
    StageRun::Options stage{o.stage, o.easy, o.assetsDir};
    std::string error;
    // Set by open to tell a refused stage from other failures; it changes the message, not the
    // exit code.
    bool refused = false;
    std::unique_ptr<StageRun> run = StageRun::open(stage, error, refused);
    if (!run) {
        std::fprintf(stderr, "zandelquest solve: %s%s\n", refused ? "refused: " : "", error.c_str());
        return 2;
    }
    solver::SolveSettings settings;
    // Every known input must load before the solve starts, so a bad file ends the command at once
    // and not after the whole time budget.
    for (const std::string& file : o.knownFiles) {
        InputScript script;
        if (!script.load(file, error)) {
            std::fprintf(stderr, "zandelquest solve: %s\n", error.c_str());
            return 2;
        }
        settings.known.push_back(script.events());
    }
    settings.seconds = o.seconds;
    settings.seed = o.seed;
    settings.tries = o.tries;
    solver::NearMisses nearMisses;
    // The solver gets the collector only when a directory was named. It is a local of this
    // function and is read again below, when the files are written.
    if (!o.nearMissDir.empty()) settings.nearMisses = &nearMisses;
    // Progress goes to standard error, which leaves standard output to the table and the near-miss
    // count.
    if (!o.quiet)
        settings.progress = [&](const std::string& line) {
            std::fprintf(stderr, "solve %s: %s\n", run->stageName().c_str(), line.c_str());
        };
    const solver::SolveResult result = solver::Solver::solve(*run, settings);
    std::fputs(solver::toTable(result).c_str(), stdout);
    // A failed write below turns this into 2, even after a clear, and nothing sets it back.
    int status = result.cleared ? 0 : 1;
    if (!o.jsonFile.empty() && !writeFile(o.jsonFile, solver::toJson(result))) {
        std::fprintf(stderr, "zandelquest solve: cannot write %s\n", o.jsonFile.c_str());
        status = 2;
    }
    // Without a file name or without a clear it does nothing: a file already at that path keeps
    // its content, and the status stays as it is.
    auto writeClear = [&](const std::string& file, const char* which, const std::vector<InputEvent>& input,
                          int endFrame) {
        if (file.empty() || !result.cleared) return;
        const std::string heading =
            std::string(which) + " of " + result.stage + (result.easy ? " (easy)" : "") +
            " found by zandelquest solve; it ends in frame " + std::to_string(endFrame);
        if (!writeFile(file, solver::inputText(input, heading))) {
            std::fprintf(stderr, "zandelquest solve: cannot write %s\n", file.c_str());
            status = 2;
        }
    };
    writeClear(o.outFile, "A clear", result.input(), result.endFrame);
    writeClear(o.fastestFile, "The fastest clear", result.fastest, result.fastestEndFrame);
    // Traced once for two uses: near misses are chosen by its path, and the picture draws it. When
    // neither is wanted, an empty trace saves the work.
    const solver::RouteTrace trace = o.pictureFile.empty() && o.nearMissDir.empty()
                                         ? solver::RouteTrace{}
                                         : solver::traceRoute(*run, result);
    if (!o.nearMissDir.empty()) {
        const int written = writeNearMisses(*run, result, nearMisses, trace.path, o.nearMissDir, error);
        // Only a negative count is a failure; 0 means that no chosen near miss died again as
        // before, or that there was none to choose.
        if (written < 0) {
            std::fprintf(stderr, "zandelquest solve: near misses: %s\n", error.c_str());
            status = 2;
        } else {
            // The first number counts the files left after choosing and replaying, the second the
            // places the collector holds.
            std::printf("near misses: %d of %zu places of death written to %s\n", written,
                        nearMisses.places(), o.nearMissDir.c_str());
        }
    }
    if (!o.pictureFile.empty()) {
        // The picture is drawn last: drawing leaves the game reset.
        if (!solver::drawRoutePicture(*run, result, trace, o.pictureFile, error)) {
            std::fprintf(stderr, "zandelquest solve: the picture: %s\n", error.c_str());
            status = 2;
        }
    }
    return status;
}

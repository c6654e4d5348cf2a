#include "headless/SolveCommand.h"

#include "headless/StageRun.h"

#include "Route.h"
#include "RoutePicture.h"
#include "SolveReport.h"
#include "Solver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// The longest budget one solve may be given, in seconds.
constexpr double kMaxSeconds = 86400;

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

const char* const kSolveUsage =
    "  zandelquest solve STAGE|MAP.tmx [--easy] [--assets DIR] [--seconds N | --tries N] [--seed N]\n"
    "              [--out INPUT.txt] [--json FILE] [--picture FILE.png] [--quiet]\n";

bool parseSolveOptions(int argc, char** argv, int first, SolveOptions& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--easy") {
            o.easy = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--assets" || a == "--seconds" || a == "--tries" || a == "--seed" || a == "--out" ||
                   a == "--json" || a == "--picture") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            const std::string v = argv[++i];
            char* end = nullptr;
            if (a == "--assets") o.assetsDir = v;
            if (a == "--out") o.outFile = v;
            if (a == "--json") o.jsonFile = v;
            if (a == "--picture") o.pictureFile = v;
            if (a == "--seconds") {
                o.seconds = std::strtod(v.c_str(), &end);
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
    bool refused = false;
    std::unique_ptr<StageRun> run = StageRun::open(stage, error, refused);
    if (!run) {
        std::fprintf(stderr, "zandelquest solve: %s%s\n", refused ? "refused: " : "", error.c_str());
        return 2;
    }
    solver::SolveSettings settings;
    settings.seconds = o.seconds;
    settings.seed = o.seed;
    settings.tries = o.tries;
    if (!o.quiet)
        settings.progress = [&](const std::string& line) {
            std::fprintf(stderr, "solve %s: %s\n", run->stageName().c_str(), line.c_str());
        };
    const solver::SolveResult result = solver::Solver::solve(*run, settings);
    std::fputs(solver::toTable(result).c_str(), stdout);
    int status = result.cleared ? 0 : 1;
    if (!o.jsonFile.empty() && !writeFile(o.jsonFile, solver::toJson(result))) {
        std::fprintf(stderr, "zandelquest solve: cannot write %s\n", o.jsonFile.c_str());
        status = 2;
    }
    if (!o.outFile.empty() && result.cleared) {
        const std::string heading = "A clear of " + result.stage + (result.easy ? " (easy)" : "") +
                                    " found by zandelquest solve; it ends in frame " +
                                    std::to_string(result.endFrame);
        if (!writeFile(o.outFile, solver::inputText(result.input(), heading))) {
            std::fprintf(stderr, "zandelquest solve: cannot write %s\n", o.outFile.c_str());
            status = 2;
        }
    }
    if (!o.pictureFile.empty()) {
        // The picture is drawn last: drawing leaves the game reset.
        const solver::RouteTrace trace = solver::traceRoute(*run, result);
        if (!solver::drawRoutePicture(*run, result, trace, o.pictureFile, error)) {
            std::fprintf(stderr, "zandelquest solve: the picture: %s\n", error.c_str());
            status = 2;
        }
    }
    return status;
}

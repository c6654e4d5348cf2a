/*
 * Draws a stage's map with a mark at each death and a legend of causes, and can write the same
 * data as JSON. The deaths come from a store of kept attempts, or from input files that are each
 * played by a child process of this same program into a store of its own, which is then read in
 * the same way. They gather in one list, from which the counts, colours, marks, legend and JSON
 * are made. The first failure ends the command.
 */
#include "headless/DeathsCommand.h"

#include "HostSetup.h"
#include "headless/Json.h"
#include "headless/StagePicture.h"

#include "Attempts/AttemptStore.h"
#include "Attempts/StageTally.h"

#include "engine/Settings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// POSIX leaves the declaration to the program. It is handed on so that the runner gets this
// process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: zandelquest deaths STAGE [--save-dir DIR | --from INPUT...] [--easy] [--assets DIR]\n"
    "                          --out FILE.png [--json FILE]\n"
    "  Draws the whole stage with a mark at every death: of the attempts kept in DIR (the desktop\n"
    "  host's by default), or of the input files, each played from the stage's start as\n"
    "  'zandelquest play --headless' plays it. --json also writes the deaths and their causes.\n";

// Each death darkens a disc under its mark, so that where many died the disc is dense.
constexpr float kCrowdRadius = 30;
constexpr engine::Color4B kCrowd{40, 0, 0, 70};
constexpr float kMarkSize = 28;
constexpr engine::Color4B kLegendBack{0, 0, 0, 170};
constexpr engine::Color4B kLegendText{255, 255, 255, 255};
constexpr int kLegendMargin = 16;
constexpr int kLegendLine = 40;
constexpr float kSwatchRadius = 10;

// The colours of what killed the hero: the map's own causes fixed, objects from a palette in order of
// their count.
const std::map<std::string, engine::Color4B>& fixedColours() {
    // Looked up by the labels of StageTally::deathLabel. A label that is not here is taken for an
    // object and gets a colour from the palette.
    static const std::map<std::string, engine::Color4B> colours = {
        {"pit", {40, 110, 255, 255}},
        {"fall", {170, 60, 230, 255}},
        {"area", {255, 150, 0, 255}},
        {"other", {150, 150, 150, 255}},
    };
    return colours;
}
constexpr engine::Color4B kObjectColours[] = {
    {230, 30, 40, 255}, {255, 230, 0, 255}, {0, 200, 90, 255},    {255, 90, 200, 255},
    {0, 210, 230, 255}, {140, 80, 20, 255}, {255, 255, 255, 255}, {120, 200, 0, 255},
};

// An empty string means the option was not given. Once parse succeeds, stage and out are set, and
// saveDir and inputs are not both given.
struct Options {
    std::string stage;
    std::string saveDir;
    std::vector<std::string> inputs;
    bool easy = false;
    std::string assetsDir;
    std::string out;
    std::string json;
};

// Gives 2 for a wrong command line; a failure in the work itself gives 1.
int usage(const std::string& message) {
    std::fprintf(stderr, "zandelquest deaths: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// `error` must be empty on entry, since the result at the end is read from it.
bool parse(int argc, char** argv, int first, Options& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` onto the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--easy") {
            o.easy = true;
        } else if (a == "--save-dir" || a == "--assets" || a == "--out" || a == "--json") {
            if (!value(a == "--save-dir" ? o.saveDir
                       : a == "--assets" ? o.assetsDir
                       : a == "--out"    ? o.out
                                         : o.json))
                return false;
        } else if (a == "--from") {
            // Takes all up to the next argument that starts with two dashes: "--from a b --easy"
            // gives two inputs. A stage name right after the inputs would be taken for one more,
            // so it has to come before --from.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                o.inputs.push_back(argv[++i]);
            if (o.inputs.empty()) {
                error = "--from needs one or more input files";
                return false;
            }
        } else if (!a.empty() && a[0] != '-' && o.stage.empty()) {
            o.stage = a;
        } else {
            // A second stage name ends here too.
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.stage.empty())
        error = "no stage given";
    else if (o.out.empty())
        error = "--out FILE.png is needed";
    else if (!o.saveDir.empty() && !o.inputs.empty())
        error = "--save-dir and --from do not go together";
    return error.empty();
}

// readlink adds no terminator, so a byte is kept free for it. On failure the path is empty, the
// spawn cannot work, and deathsPlayed reports that.
std::string ownExecutable() {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    exe[n] = '\0';
    return exe;
}

// The deaths at `stage` of the attempts kept in the store of `saveDir`.
bool deathsKept(const std::string& saveDir, const Options& o, std::vector<Attempt>& deaths,
                std::string& error) {
    const std::string file = (fs::path(saveDir) / engine::Settings::kDefaultFileName).string();
    std::error_code ec;
    // No file means no deaths, not a failure: the stage is then drawn without marks.
    if (!fs::exists(file, ec)) return true; // nothing kept there yet
    AttemptStore store = AttemptStore::readOnly(file);
    for (Attempt& a : store.attempts(o.stage, false))
        if (a.outcome == AttemptOutcome::Death && a.easy == o.easy) deaths.push_back(std::move(a));
    // Asked after the reading, so that an error met on the way counts as well. Deaths added before
    // it stay in the list, but the command stops on false.
    if (!store.error().empty()) error = file + ": " + store.error();
    return store.error().empty();
}

// Plays `input` from the stage's start with the runner, in a save directory of its own, and takes
// the deaths its attempts left there.
bool deathsPlayed(const std::string& input, const Options& o, std::vector<Attempt>& deaths,
                  std::string& error) {
    // With a fresh directory the store holds this input's attempts alone, and the player's own
    // save is neither read nor changed.
    const std::string dir = hostsetup::makeTempDir();
    if (dir.empty()) {
        error = "cannot make a temporary directory";
        return false;
    }
    std::vector<std::string> args = {ownExecutable(), "play", "--headless", "--stage", o.stage,
                                     "--input",       input,  "--save-dir", dir};
    if (o.easy) args.push_back("--easy");
    if (!o.assetsDir.empty()) args.insert(args.end(), {"--assets", o.assetsDir});
    // posix_spawn wants plain pointers, and these point into the strings of `args`. Every argument
    // must be added before this, as a growing vector would move the strings and leave the pointers
    // dangling.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Lies in the temporary directory, so it has to be read before that is removed.
    const std::string log = dir + "/runner.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The runner's own output is dropped, so that standard output carries only this command's
    // result.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // If waitpid fails, this stays -1, which WIFEXITED does not take for a normal exit, so the run
    // counts as failed.
    int status = -1;
    // posix_spawn returns an error number, 0 for success, and does not search PATH.
    const bool spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (spawned) ::waitpid(pid, &status, 0);
    bool ok = spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        // The last line in the log that is not empty serves as the reason in the message.
        std::ifstream text(log);
        std::string last, line;
        while (std::getline(text, line))
            if (!line.empty()) last = line;
        error = input + ": the runner failed" + (last.empty() ? std::string() : ": " + last);
    } else {
        ok = deathsKept(dir, o, deaths, error);
    }
    std::error_code ec;
    // Reached after success and failure alike. With `ec` a failed removal neither throws nor
    // changes the result.
    fs::remove_all(dir, ec);
    return ok;
}

// Eight characters hold the #, six digits and the terminator; alpha is left out. {230, 30, 40}
// gives #e61e28.
std::string hex(engine::Color4B c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

} // namespace

int runDeathsCommand(int argc, char** argv, int first) {
    Options o;
    std::string error;
    // Looked for before parsing, which would refuse a command line that has only --help.
    for (int i = first; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    if (!parse(argc, argv, first, o, error)) return usage(error);

    // The stage first: a stage the pack does not have is said before any input is played.
    std::unique_ptr<StagePicture> picture = StagePicture::draw({o.stage, o.easy, o.assetsDir}, error);
    if (!picture) {
        std::fprintf(stderr, "zandelquest deaths: %s\n", error.c_str());
        return 1;
    }
    std::vector<Attempt> deaths;
    // Without --from the store is read and the loop over inputs below does nothing; with it only
    // the played deaths count.
    if (o.inputs.empty()) {
        if (!deathsKept(o.saveDir.empty() ? hostsetup::defaultSaveDir() : o.saveDir, o, deaths, error)) {
            std::fprintf(stderr, "zandelquest deaths: %s\n", error.c_str());
            return 1;
        }
    }
    for (const std::string& input : o.inputs) {
        std::fprintf(stderr, "zandelquest deaths: playing %s\n", input.c_str());
        if (!deathsPlayed(input, o, deaths, error)) {
            std::fprintf(stderr, "zandelquest deaths: %s\n", error.c_str());
            return 1;
        }
    }

    // Counts and colours by cause, the most frequent first.
    std::map<std::string, int> counts;
    for (const Attempt& d : deaths)
        ++counts[StageTally::deathLabel(d)];
    std::vector<std::pair<std::string, int>> byCount(counts.begin(), counts.end());
    // The map hands over the labels in alphabetical order, and a stable sort keeps that order
    // among equal counts, so the same deaths give the same legend and colours each time. bat 3,
    // pit 3, slime 5 becomes slime, bat, pit.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& l, const auto& r) { return l.second > r.second; });
    std::map<std::string, engine::Color4B> colours;
    // Moves on only for objects: with slime, bat and pit, slime gets the first palette colour, bat
    // the second, and pit its fixed one. A ninth object starts the palette again.
    std::size_t nextObjectColour = 0;
    for (const auto& [label, count] : byCount) {
        auto fixed = fixedColours().find(label);
        colours[label] = fixed != fixedColours().end()
                             ? fixed->second
                             : kObjectColours[nextObjectColour++ % std::size(kObjectColours)];
    }

    // All discs go down before the first cross, so that no disc darkens the mark of a death close
    // by.
    for (const Attempt& d : deaths)
        picture->drawDisc(d.x, d.y, kCrowdRadius, kCrowd);
    for (const Attempt& d : deaths)
        picture->drawCross(d.x, d.y, kMarkSize, colours[StageTally::deathLabel(d)]);

    // The legend, top left: the stage and its deaths, then one line a cause.
    std::vector<std::string> lines = {"STAGE " + o.stage + (o.easy ? " EASY" : "") + ": " +
                                      std::to_string(deaths.size()) +
                                      (deaths.size() == 1 ? " DEATH" : " DEATHS")};
    for (const auto& [label, count] : byCount)
        lines.push_back(label + " " + std::to_string(count));
    int legendWidth = 0;
    for (const std::string& line : lines)
        legendWidth = std::max(legendWidth, static_cast<int>(picture->textSize(line).width));
    // 30 pixels: the disc's width of 20 and a gap of 10 before the text.
    const int swatch = static_cast<int>(kSwatchRadius * 3);
    const float top = kLegendMargin;
    // Three lines give 3 * 40 + 16 = 136, so each rounded end is 68 wide.
    const float boxHeight = static_cast<float>(static_cast<int>(lines.size()) * kLegendLine + kLegendMargin);
    // Rounded at both ends by half its height: the text starts after the left one.
    const float left = kLegendMargin + boxHeight / 2 - kLegendMargin;
    // With text 200 wide and three lines: 200 + 30 + 16 + 136 = 382. The stroke below then runs
    // from x 84 to 330, and its round ends fill the rest.
    const float boxWidth = static_cast<float>(legendWidth + swatch + kLegendMargin) + boxHeight;
    // The marks take the map's points; the legend is laid out in picture pixels.
    const engine::Vec2 origin = picture->toPixel(0, 0);
    // Picture pixels for one map point, measured across and used for both directions.
    const float scale = picture->toPixel(1, 0).x - origin.x;
    auto mapX = [&](float px) { return (px - origin.x) / scale; };
    // Pixel rows count downwards and map heights upwards, hence the swapped difference. With map
    // zero at row 640 and a scale of 2, row 84 is height (640 - 84) / 2 = 278.
    auto mapY = [&](float py) { return (origin.y - py) / scale; };
    // One thick stroke across the box, its ends rounded.
    const float middle = top + boxHeight / 2;
    picture->drawLine(mapX(kLegendMargin + boxHeight / 2), mapY(middle),
                      mapX(kLegendMargin + boxWidth - boxHeight / 2), mapY(middle), kLegendBack, boxHeight);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = static_cast<int>(top) + kLegendMargin / 2 + static_cast<int>(i) * kLegendLine;
        // The margin taken off in `left` comes back here: 68 + 16 = 84, just where the left round
        // end stops.
        int x = static_cast<int>(left) + kLegendMargin;
        if (i > 0) {
            picture->drawDisc(mapX(static_cast<float>(x) + kSwatchRadius), mapY(static_cast<float>(y) + 14),
                              kSwatchRadius, colours[byCount[i - 1].first]);
            x += swatch;
        }
        picture->drawText(x, y, lines[i], kLegendText);
    }

    // The picture is saved first; if that fails, no JSON is written.
    if (!picture->savePng(o.out, error)) {
        std::fprintf(stderr, "zandelquest deaths: %s\n", error.c_str());
        return 1;
    }
    if (!o.json.empty()) {
        std::string out = "{\"stage\":" + json::quote(o.stage) + ",\"easy\":" + (o.easy ? "true" : "false") +
                          ",\"width\":" + std::to_string(picture->width()) +
                          ",\"height\":" + std::to_string(picture->height()) + ",\"deaths\":[";
        for (std::size_t i = 0; i < deaths.size(); ++i) {
            const Attempt& d = deaths[i];
            // Each death is given in map points and in pixels of the saved picture, the latter cut
            // to whole numbers.
            const engine::Vec2 p = picture->toPixel(d.x, d.y);
            out += std::string(i ? "," : "") + "{\"x\":" + json::number(d.x) + ",\"y\":" + json::number(d.y) +
                   ",\"px\":" + std::to_string(static_cast<int>(p.x)) +
                   ",\"py\":" + std::to_string(static_cast<int>(p.y)) +
                   ",\"cause\":" + json::quote(causeName(d.cause)) + ",\"killer\":" + json::quote(d.killer) +
                   ",\"kind\":" + std::to_string(d.deathKind) + ",\"frame\":" + std::to_string(d.frames) +
                   "}";
        }
        out += "],\"byCause\":{";
        bool firstCause = true;
        // The same order and colours as in the legend, so the two can be matched.
        for (const auto& [label, count] : byCount) {
            out += std::string(firstCause ? "" : ",") + json::quote(label) +
                   ":{\"count\":" + std::to_string(count) +
                   ",\"colour\":" + json::quote(hex(colours[label])) + "}";
            firstCause = false;
        }
        out += "}}\n";
        std::ofstream file(o.json, std::ios::trunc);
        file << out;
        if (!file) {
            std::fprintf(stderr, "zandelquest deaths: cannot write %s\n", o.json.c_str());
            return 1;
        }
    }
    // Only this summary goes to standard output; progress and errors go to standard error.
    std::printf("%s: %zu deaths drawn on %d x %d pixels\n", o.out.c_str(), deaths.size(), picture->width(),
                picture->height());
    return 0;
}

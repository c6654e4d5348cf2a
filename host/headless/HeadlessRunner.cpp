/*
 * Turns command-line options into a HeadlessOptions and plays the game from them without a window.
 * runHeadless first checks the script, the screenshot paths and the directories, then launches the
 * game and steps the Director once per frame. File replacements, the reload poll and the frame's
 * input come before each step; the dump record and the screenshots come after it. Commands the
 * game sends to its host arrive through the message box handler, which answers them and collects
 * them in a list that dumpRecord writes out. The game lives in engine singletons, so the handler
 * and the Director are reset before the run returns.
 */
#include "headless/HeadlessRunner.h"

#include "Attempts/TheatreLayer.h"
#include "GameView.h"
#include "HostAnswers.h"
#include "HostSetup.h"
#include "QuickRetry.h"
#include "StageReloader.h"
#include "headless/InputScript.h"
#include "headless/Json.h"
#include "headless/StageRun.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace {

// The frame of a 16:9 phone at twice the design size.
constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;
// Frames played after the input's last event when --frames is not given.
constexpr int kFramesAfterInput = 600;

// The network is far slower than frames played flat out: between frames the runner waits for every
// HTTP transfer to finish (or time out), so the same run gives the same frames every time.
constexpr int kHttpSettleMillis = 20000;

// The limit counts rounds of at least a millisecond's sleep, not clock time, so slow polls stretch
// it beyond 20 seconds. When it runs out, the frame goes on with transfers still pending.
void settleHttp() {
    engine::HttpClient& http = engine::HttpClient::getInstance();
    for (int waited = 0; http.getPendingCount() > 0 && waited < kHttpSettleMillis; ++waited) {
        http.poll();
        // Asking again skips the sleep when this poll finished the last transfer.
        if (http.getPendingCount() > 0) SDL_Delay(1);
    }
}

// One frame of wall time, for --realtime.
constexpr std::chrono::nanoseconds kFrameTime{1000000000LL / engine::kFramesPerSecond};

// Gives back exit code 2, so that runHeadless can leave with `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "zandelquest: %s\n", message.c_str());
    return 2;
}

// A directory that is removed with everything in it when this goes out of scope.
struct TempDirectory {
    // An empty path means that nothing is owned, and the destructor then removes nothing.
    explicit TempDirectory(std::string p) : path(std::move(p)) {}
    ~TempDirectory() {
        // The overload with an error code does not report a failed removal by throwing, which a
        // destructor must not do; the failure is ignored.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same directory a second time, perhaps while the other object still
    // uses it.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::string path;
};

// Checks only that another argument follows, whatever it looks like: in `--dump --easy` the dump
// file is named `--easy`.
bool needValue(int argc, int i, const std::string& option, std::string& error) {
    if (i + 1 < argc) return true;
    error = option + " needs a value";
    return false;
}

// Splits FRAME:FILE at the first colon, so the file part may hold colons itself: `120:C:/a.png`
// gives frame 120 and `C:/a.png`. --replace-at is read with it too. `out` is left alone on
// failure.
bool parseScreenshot(const std::string& value, std::pair<int, std::string>& out) {
    std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= value.size()) return false;
    char* end = nullptr;
    long frame = std::strtol(value.c_str(), &end, 10);
    // The number must end exactly at the colon, so `12x:a.png` is refused; frames count from 1, so
    // 0 is refused as well.
    if (end != value.c_str() + colon || frame < 1) return false;
    out = {static_cast<int>(frame), value.substr(colon + 1)};
    return true;
}

bool savePng(engine::SdlRenderer& renderer, const std::string& path) {
    engine::SurfacePtr pixels = renderer.readPixels();
    if (!pixels) return false;
    if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
        engine::log("screenshot %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Writes `from` over `to` in one rename, as an editor saves.
bool saveOver(const std::string& from, const std::string& to) {
    std::error_code ec;
    // The temporary name lies in the target's own directory, so the rename stays within one file
    // system and a watching reader meets either the old map or the whole new one.
    const std::string part = to + ".saving";
    std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, ec);
    // Skipped after a failed copy, so the target keeps its old content. Both steps share `ec`,
    // which the message below reports.
    if (!ec) std::filesystem::rename(part, to, ec);
    if (ec)
        std::fprintf(stderr, "zandelquest: cannot write %s over %s: %s\n", from.c_str(), to.c_str(),
                     ec.message().c_str());
    return !ec;
}

// One call of the message box handler, kept for the dump record of its frame.
struct Command {
    std::string title, message;
};

// Builds one line of the dump. `frame` must be the Director's own count, because the audio engine
// is asked for the effects started under that number.
std::string dumpRecord(uint64_t frame, bool objectList, const std::vector<Command>& commands) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    std::string out =
        "{\"frame\":" + std::to_string(frame) + ",\"scene\":" + json::quote(gameview::sceneName()) + ",";
    // The "sounds" key follows directly, so the text from dumpFields has to bring its own trailing
    // comma.
    out += gameview::dumpFields(objectList);
    out += "\"sounds\":[";
    bool first = true;
    for (const std::string& s : audio.effectsStartedInFrame(frame)) {
        out += (first ? "" : ",") + json::quote(s);
        first = false;
    }
    out += "],\"music\":";
    out += audio.isBackgroundMusicPlaying() ? json::quote(audio.getCurrentMusic()) : "null";
    out += ",\"commands\":[";
    first = true;
    for (const Command& c : commands) {
        // The std::string is needed here: the comma and the text after it are both plain literals,
        // which + cannot join.
        out += std::string(first ? "" : ",") + "{\"title\":" + json::quote(c.title) +
               ",\"message\":" + json::quote(c.message) + "}";
        first = false;
    }
    return out + "]}";
}

} // namespace

// Values go into `o` as they are read, so after a false return it may be half filled. A repeated
// option keeps its last value, except that --screenshot-at and --replace-at add to their lists.
bool parseHeadlessOptions(int argc, char** argv, int first, HeadlessOptions& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            continue;
        } else if (a == "--easy") {
            o.easy = true;
        } else if (a == "--dump-objects") {
            o.dumpObjects = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--theatre") {
            o.theatre = true;
        } else if (a == "--quick-retry") {
            o.quickRetry = true;
        } else if (a == "--stage" || a == "--input" || a == "--dump" || a == "--assets" ||
                   a == "--save-dir" || a == "--site-url" || a == "--ad-server" || a == "--frames" ||
                   a == "--screenshot-at" || a == "--map" || a == "--replace-at") {
            if (!needValue(argc, i, a, error)) return false;
            // Moving `i` on keeps the loop from reading the value as an option.
            std::string v = argv[++i];
            if (a == "--stage") o.stage = v;
            if (a == "--input") o.inputFile = v;
            if (a == "--dump") o.dumpFile = v;
            if (a == "--assets") o.assetsDir = v;
            if (a == "--save-dir") o.saveDir = v;
            if (a == "--site-url") o.siteUrl = v;
            if (a == "--ad-server") o.adServer = v;
            if (a == "--map") o.mapFile = v;
            if (a == "--frames") {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                // `*end` refuses trailing text such as `60s`; an empty value reads as 0 and fails
                // the lower bound. The upper bound keeps the cast to int in range.
                if (*end || n < 1 || n > 100000000) {
                    error = "--frames needs a whole number from 1 to 100000000";
                    return false;
                }
                o.frames = static_cast<int>(n);
            }
            if (a == "--screenshot-at") {
                std::pair<int, std::string> shot;
                if (!parseScreenshot(v, shot)) {
                    error = "--screenshot-at needs FRAME:FILE.png";
                    return false;
                }
                o.screenshots.push_back(shot);
            }
            if (a == "--replace-at") {
                std::pair<int, std::string> replacement;
                if (!parseScreenshot(v, replacement)) {
                    error = "--replace-at needs FRAME:FILE";
                    return false;
                }
                o.replacements.push_back(replacement);
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (!o.mapFile.empty() && !o.stage.empty()) {
        error = "--map and --stage name two stages to start";
        return false;
    }
    if (!o.replacements.empty() && o.mapFile.empty()) {
        error = "--replace-at writes over the --map file, and there is none";
        return false;
    }
    return true;
}

// A failure before the frame loop ends the run at once with code 2. A failed replacement,
// screenshot or dump later on only sets the status to 2, and the run plays to its end.
int runHeadless(const HeadlessOptions& o) {
    InputScript script;
    std::string error;
    if (!o.inputFile.empty() && !script.load(o.inputFile, error)) return fail(error);
    // With a last event in frame 100 the run has 700 frames; with no events lastFrame() is 0 and
    // it has 600.
    const int frames =
        o.frames > 0 ? o.frames : std::max(kFramesAfterInput, script.lastFrame() + kFramesAfterInput);
    for (const auto& [frame, file] : o.screenshots) {
        if (frame > frames)
            return fail("--screenshot-at " + std::to_string(frame) + ":" + file + ": the run has only " +
                        std::to_string(frames) + " frames");
        // Opening for append shows before a long run that the file can be written, without
        // emptying one that exists. A new file stays empty until its frame is drawn.
        if (!std::ofstream(file, std::ios::app)) return fail("cannot write the screenshot " + file);
    }
    // A save directory of the runner's own goes when the run ends; a given one is kept.
    TempDirectory ownSaveDir(o.saveDir.empty() ? hostsetup::makeTempDir() : std::string());
    const std::string saveDir = o.saveDir.empty() ? ownSaveDir.path : o.saveDir;
    std::string assets = o.assetsDir.empty() ? hostsetup::defaultAssetsDir() : o.assetsDir;
    if (saveDir.empty() || !hostsetup::prepare(assets, saveDir, o.siteUrl, o.adServer, error))
        return fail(error.empty() ? "cannot make a save directory" : error);
    std::ofstream dump;
    if (!o.dumpFile.empty()) {
        dump.open(o.dumpFile, std::ios::trunc);
        if (!dump) return fail("cannot write " + o.dumpFile);
    }

    engine::AudioEngine::getInstance().setHeadless(true);
    TheatreLayer::setEnabled(o.theatre);
    std::vector<Command> commands;
    // The handler holds a reference to the local `commands`, so both ways out below replace it
    // with an empty one first.
    engine::setMessageBoxHandler([&](const std::string& message, const std::string& title) {
        engine::log("host command %s: %s", title.c_str(), message.c_str());
        commands.push_back({title, message});
        answerHostCommand(title, message);
    });

    gameview::launch(kFrameWidth, kFrameHeight);
    // Set before a stage or map starts, so that the mode is already in force then.
    if (o.easy) gameview::setEasyMode(true);
    if (!o.stage.empty()) gameview::startStage(o.stage);
    if (!o.mapFile.empty() && !gameview::startMap(o.mapFile, error)) {
        engine::setMessageBoxHandler({});
        engine::Director::getInstance().reset();
        return fail(error);
    }
    std::unique_ptr<StageReloader> reloader;
    if (o.watch)
        reloader = std::make_unique<StageReloader>(
            [](const std::string& line) { std::fprintf(stderr, "zandelquest: %s\n", line.c_str()); });
    // Several files may be due in one frame. Equal keys keep the order in which they were given,
    // so the last one is what the map file ends up holding.
    std::multimap<int, std::string> replacements(o.replacements.begin(), o.replacements.end());

    std::map<int, std::vector<std::string>> shots;
    for (const auto& [frame, file] : o.screenshots)
        shots[frame].push_back(file);
    std::unique_ptr<engine::SdlRenderer> renderer;

    engine::Director& d = engine::Director::getInstance();
    int status = 0;
    QuickRetry quickRetry;
    const auto start = std::chrono::steady_clock::now();
    // The game can end by itself before the last frame; screenshots due after that are not taken.
    for (int frame = 1; frame <= frames && !d.isEnded(); ++frame) {
        for (auto [at, end] = replacements.equal_range(frame); at != end; ++at)
            if (!saveOver(at->second, o.mapFile)) status = 2;
        // Polled after the replacements, so a file written over the map in this frame is already
        // there for the poll.
        if (reloader) reloader->poll();
        for (const InputEvent& e : script.eventsAt(frame)) {
            // Pad events name a button, so its centre is looked up in the frame they happen in;
            // other events carry their own values.
            const bool pad = e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Release;
            applyInputEvent(e, pad ? gameview::padButtonCentre(e.button) : std::nullopt);
        }
        // Emptied after the input but before HTTP is settled: commands raised by finished
        // transfers or by the step go into this frame's record, while those raised by the launch
        // do not.
        commands.clear();
        if (o.realtime) {
            // The time is counted from the start, not from the previous frame, so one late frame
            // does not delay the rest: at 60 a second, frame 120 is due 2 seconds after the start.
            std::this_thread::sleep_until(start + frame * kFrameTime);
        } else {
            settleHttp();
        }
        d.step();
        // Comes before the record and the screenshots, so both show the game as the retry leaves
        // it.
        if (o.quickRetry) quickRetry.afterStep();
        if (dump.is_open()) dump << dumpRecord(d.getFrameCount(), o.dumpObjects, commands) << '\n';
        auto shot = shots.find(frame);
        if (shot != shots.end()) {
            // Made for the first screenshot and then kept, so a run without screenshots needs no
            // renderer.
            if (!renderer) renderer = engine::SdlRenderer::createHeadless(kFrameWidth, kFrameHeight);
            if (!renderer) {
                std::fprintf(stderr, "zandelquest: no renderer for the screenshots of frame %d\n", frame);
                status = 2;
                continue;
            }
            // Drawn once, however many files the frame is saved to.
            d.drawScene(*renderer);
            for (const std::string& file : shot->second)
                if (!savePng(*renderer, file)) {
                    std::fprintf(stderr, "zandelquest: cannot write the screenshot %s\n", file.c_str());
                    status = 2;
                }
        }
    }
    // The handler goes first, so nothing raised while the Director resets can reach `commands`.
    engine::setMessageBoxHandler({});
    d.reset();
    renderer.reset();
    if (dump.is_open()) {
        // Closing writes out what is still buffered; only then does the stream's state tell
        // whether the whole dump got to the file.
        dump.close();
        if (!dump) {
            std::fprintf(stderr, "zandelquest: writing %s failed\n", o.dumpFile.c_str());
            status = 2;
        }
    }
    return status;
}

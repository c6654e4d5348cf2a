// The desktop host in a real window, driven by keys alone as a player would: a virtual X display
// (Xvfb) and synthetic key presses (xdotool). Title, world map, area 1, stage 1-1, a pause, a
// death, a retry and the quit question; the window at the pause is compared with the frame the
// headless runner draws for the same input. Skipped, saying so, when Xvfb or xdotool is missing.
#include "WindowCapture.h"

#include "desktop/PauseScreen.h"

#include "engine/Settings.h"
#include "support/SmallStage.h"
#include "support/TempDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kGame = std::string(ZQ_BUILD_DIR) + "/zandelquest";

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// A program started by the test, ended by its id when the test is done with it.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& display, const std::string& output) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1); // no sound device needed to play
        // In a sanitizer build: the system's D-Bus and graphics libraries that SDL's window brings
        // keep memory to the end of the process, which the leak check would count against the
        // game. The game's own leaks are checked in the headless runs.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (FILE* out = std::fopen(output.c_str(), "w")) {
            ::dup2(fileno(out), 1);
            ::dup2(fileno(out), 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code once it has ended within `wait`, else -1 (it still runs).
    int exitCode(std::chrono::milliseconds wait) {
        for (auto end = std::chrono::steady_clock::now() + wait;;) {
            int status = 0;
            if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (pid_ <= 0 || std::chrono::steady_clock::now() >= end) return pid_ <= 0 ? code_ : -1;
            std::this_thread::sleep_for(20ms);
        }
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (exitCode(2000ms) == -1) {
            ::kill(pid_, SIGKILL);
            exitCode(2000ms);
        }
    }

private:
    pid_t pid_ = -1;
    int code_ = -1;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        ::pclose(p);
    }
    return out;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) {
            // CI installs both (scripts/deps.sh --tests): there a missing one is a fault, not a skip.
            const char* ci = std::getenv("CI");
            ASSERT_FALSE(ci && std::string(ci) == "true") << "Xvfb or xdotool is missing in CI";
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh --tests installs both): "
                            "the desktop window is not tested";
        }
        // Xvfb takes a display number that nobody uses and writes it down (tests may run side by side).
        const std::string number = dir_.text() + "/display";
        xvfb_ = std::make_unique<Process>(
            std::vector<std::string>{
                "sh", "-c", "exec Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>" + number},
            "", dir_.text() + "/xvfb.log");
        for (int i = 0; i < 500 && readFile(number).find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(20ms);
        const std::string written = readFile(number);
        ASSERT_NE(written.find('\n'), std::string::npos)
            << "Xvfb did not start: " << readFile(dir_.text() + "/xvfb.log");
        display_ = ":" + written.substr(0, written.find('\n'));
    }

    std::string xdotool(const std::string& args) {
        return run("DISPLAY=" + display_ + " xdotool " + args + " 2>&1");
    }
    // Keys as a keyboard types them (the X test extension), into the window that has the focus.
    void key(const std::string& name) { xdotool("key " + name); }
    void keyDown(const std::string& name) { xdotool("keydown " + name); }
    void keyUp(const std::string& name) { xdotool("keyup " + name); }

    // Presses `name` every half second until the log says `text` (the game may run slower than
    // the clock on a busy machine, so no press waits on a guessed time).
    bool pressUntil(const std::string& name, const std::string& text, int tries = 30) {
        for (int i = 0; i < tries; ++i) {
            key(name);
            if (waitForLog(text, 1s)) return true;
        }
        return false;
    }

    // Waits for a line of the game's log holding `text`, after the ones already waited for.
    bool waitForLog(const std::string& text, std::chrono::seconds limit = 15s, std::string* line = nullptr) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            std::istringstream log(readFile(save_ + "/zandelquest.log"));
            int count = 0;
            for (std::string l; std::getline(log, l);)
                if (l.find(text) != std::string::npos && ++count > seen_[text]) {
                    seen_[text] = count;
                    if (line) *line = l;
                    return true;
                }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    testsupport::TempDir dir_{"zq-window"};
    std::string save_ = dir_.text() + "/save";
    std::string display_, window_;
    std::unique_ptr<Process> xvfb_;
    std::map<std::string, int> seen_;
};

// Share of pixels of `window` outside `box` (pixels) that are within `tolerance` of `frame` as the
// pause dims it.
double dimmedMatch(const windowtest::Picture& window, SDL_Surface* frame, SDL_Rect box, int tolerance) {
    long same = 0, compared = 0;
    const double keep = 1.0 - PauseScreen::kDimAlpha / 255.0;
    for (int y = 0; y < window.height && y < frame->h; ++y)
        for (int x = 0; x < window.width && x < frame->w; ++x) {
            if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) continue;
            const uint8_t* f = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch + x * 4;
            const uint8_t* w = window.at(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(w[c] - f[c] * keep) <= tolerance;
            same += close;
            ++compared;
        }
    return compared ? static_cast<double>(same) / compared : 0;
}

TEST_F(WindowTest, KeysAloneLeadFromTheTitleIntoStageOneOneThroughAPauseADeathARetryAndTheQuitQuestion) {
    const std::string session = dir_.text() + "/session.txt";
    Process game({kGame, "--save-dir", save_, "--record", session}, display_, dir_.text() + "/game.log");
    window_ = xdotool("search --sync --onlyvisible --name '^Zandel Quest$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty()) << readFile(dir_.text() + "/game.log");
    xdotool("windowfocus --sync " + window_);

    ASSERT_TRUE(waitForLog("screen TitleSceneLayer")) << readFile(save_ + "/zandelquest.log");
    key("Return"); // no focus yet: the first button, START
    ASSERT_TRUE(waitForLog("screen SteselSceneLayer"));
    key("Right"); // a tap: walks to area 1, where jump enters
    ASSERT_TRUE(pressUntil("z", "screen AreaStartSceneLayer"));
    ASSERT_TRUE(waitForLog("screen GameSceneLayer"));

    // The pause, as the player sees it.
    key("p");
    std::string paused;
    ASSERT_TRUE(waitForLog("desktop: paused at frame", 5s, &paused));
    std::this_thread::sleep_for(300ms);
    const windowtest::Picture shot = windowtest::capture(display_, std::stoul(window_));
    key("space");
    ASSERT_TRUE(waitForLog("desktop: resumed", 5s));

    // Walk right, jumping now and then, into the first pit or trap (it takes a few seconds).
    keyDown("Right");
    ASSERT_TRUE(pressUntil("z", "screen resultSceneLayer")) << "the hero never died";
    keyUp("Right");
    // The miss screen's buttons come after 2 s; the first of them is retry.
    ASSERT_TRUE(pressUntil("Return", "screen GameSceneLayer")) << "retry did not lead back into the stage";

    // Backspace asks first; a second press within two seconds quits.
    key("BackSpace");
    EXPECT_EQ(game.exitCode(700ms), -1) << "one Backspace ends nothing";
    key("BackSpace");
    EXPECT_EQ(game.exitCode(5000ms), 0) << readFile(dir_.text() + "/game.log");
    engine::Settings& settings = engine::Settings::getInstance();
    ASSERT_TRUE(settings.open(save_));
    EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 1);
    settings.close();
    EXPECT_EQ(readFile(dir_.text() + "/game.log"), "")
        << "a run without faults prints nothing on the terminal";
    EXPECT_NE(readFile(save_ + "/zandelquest.log").find("MyInterLayer"), std::string::npos)
        << "the game's log goes to its file";

    // The runner draws the frame of the pause from the recorded session.
    unsigned long long frame = 0;
    float bx = 0, by = 0, bw = 0, bh = 0;
    ASSERT_EQ(std::sscanf(paused.c_str() + paused.find("frame"), "frame %llu; box %f %f %f %f", &frame, &bx,
                          &by, &bw, &bh),
              5)
        << paused;
    const std::string drawn = dir_.text() + "/pause.png";
    const std::string command = kGame + " play --headless --theatre --input " + session + " --frames " +
                                std::to_string(frame) + " --screenshot-at " + std::to_string(frame) + ":" +
                                drawn + " 2>" + dir_.text() + "/runner.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir_.text() + "/runner.log");
    SDL_Surface* loaded = IMG_Load(drawn.c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot.width, rgba->w);
    ASSERT_EQ(shot.height, rgba->h);
    // The window is twice the design size: the box in pixels, y from the top.
    const SDL_Rect box{static_cast<int>(bx * 2), static_cast<int>(shot.height - (by + bh) * 2),
                       static_cast<int>(bw * 2) + 1, static_cast<int>(bh * 2) + 1};
    const double match = dimmedMatch(shot, rgba, box, 3);
    SDL_FreeSurface(rgba);
    // Both are drawn by the same renderer code from the same state; the window's pixels go through
    // the X server's 24-bit visual and the pause's blend, which round by a level or two.
    EXPECT_GE(match, 0.999) << "the window at the pause is not the runner's frame " << frame << " dimmed";

    // The whole session replays in the runner as it went in the window: the death, the retry, and
    // the back key that ends it in the stage.
    const std::string dump = dir_.text() + "/session.jsonl";
    ASSERT_EQ(std::system((kGame + " play --headless --theatre --input " + session + " --dump " + dump +
                           " 2>>" + dir_.text() + "/runner.log")
                              .c_str()),
              0);
    std::istringstream records(readFile(dump));
    std::string last;
    for (std::string line; std::getline(records, line);)
        last = line;
    EXPECT_NE(last.find("\"scene\":\"GameSceneLayer\",\"nowArea\":\"1-1\",\"deathCount\":1"),
              std::string::npos)
        << last;
}

// Stage authoring: while the window plays an author's map (--map), saving the map rebuilds the
// stage at once with its new layout, and a broken save leaves the stage in play.
TEST_F(WindowTest, SavingTheMapItPlaysRebuildsTheStageAndABrokenSaveKeepsIt) {
    const std::string map = dir_.text() + "/mine.tmx", part = dir_.text() + "/part.tmx";
    auto saveAs = [&](const std::string& text) {
        std::ofstream(part, std::ios::trunc) << text;
        fs::rename(part, map); // as the editor saves: the whole file at once
    };
    saveAs(testsupport::smallStage(4, {"ringo"}));
    Process game({kGame, "--map", map, "--save-dir", save_}, display_, dir_.text() + "/game.log");
    window_ = xdotool("search --sync --onlyvisible --name '^Zandel Quest$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty()) << readFile(dir_.text() + "/game.log");
    ASSERT_TRUE(waitForLog("screen GameSceneLayer")) << readFile(save_ + "/zandelquest.log");
    std::this_thread::sleep_for(300ms);
    const windowtest::Picture before = windowtest::capture(display_, std::stoul(window_));

    saveAs(testsupport::smallStage(9, {"ringo", "hekiga"}));
    ASSERT_TRUE(waitForLog("screen GameSceneLayer")) << "the stage is not built again";
    std::this_thread::sleep_for(300ms);
    const windowtest::Picture after = windowtest::capture(display_, std::stoul(window_));
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    long changed = 0;
    for (std::size_t i = 0; i < before.rgb.size(); i += 3)
        changed += before.rgb[i] != after.rgb[i] || before.rgb[i + 1] != after.rgb[i + 1] ||
                   before.rgb[i + 2] != after.rgb[i + 2];
    // The hero stands on the new start and the wall painting hangs there: far more than this.
    EXPECT_GT(changed, 20000) << "the window shows the old layout";

    saveAs("<map");
    for (int i = 0; i < 250 && readFile(dir_.text() + "/game.log").find("refused") == std::string::npos; ++i)
        std::this_thread::sleep_for(20ms);
    const std::string said = readFile(dir_.text() + "/game.log");
    EXPECT_NE(said.find("mine.tmx reloaded: event 1 moved or changed; enemy +1 hekiga"), std::string::npos)
        << said;
    EXPECT_NE(said.find("mine.tmx: the saved map is refused (malformed XML"), std::string::npos) << said;
    EXPECT_FALSE(waitForLog("screen GameSceneLayer", 1s)) << "a broken save started the stage again";
    game.stop();
}

} // namespace

/*
 * Runs the game in an SDL window at a fixed frame rate. The loop takes the waiting events, turns
 * keys and gamepad buttons into actions and the mouse into one finger, then runs as many frames as
 * the clock asks for. An action passes the pause, the review dialog and the tilt keys before it
 * reaches the game or the host's own commands. One overlay node carries what the host draws over
 * the game, and the game's message boxes arrive as host commands. The loop runs only after start
 * has succeeded, and stop then unhooks the host from the shared Director.
 */
#include "desktop/DesktopHost.h"

#include "Attempts/TheatreLayer.h"
#include "GameView.h"
#include "HostSetup.h"
#include "QuickRetry.h"
#include "StageReloader.h"
#include "desktop/AdBanner.h"
#include "desktop/ButtonHold.h"
#include "desktop/Controls.h"
#include "desktop/ControlsHelp.h"
#include "desktop/DesktopCommands.h"
#include "desktop/FocusMarker.h"
#include "desktop/GameInput.h"
#include "desktop/Gamepad.h"
#include "desktop/LogFile.h"
#include "desktop/PauseScreen.h"
#include "desktop/QuitConfirm.h"
#include "desktop/Recorder.h"
#include "desktop/ReviewDialog.h"
#include "desktop/SoundLibraryLog.h"
#include "desktop/TiltKeys.h"
#include "desktop/Toasts.h"
#include "desktop/Volume.h"
#include "desktop/WorldMapHint.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/SdlRenderer.h"
#include "engine/Settings.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// Without a display SDL falls back to drivers that show nothing; a player would see a game run
// invisibly. Only a driver the user chose (SDL_VIDEODRIVER) is taken as it is.
bool windowIsShown() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as no choice.
    if (chosen && *chosen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

constexpr int kInitialWidth = 1136; // the design area at twice its size
constexpr int kInitialHeight = 640;
constexpr int kMaxStepsPerLoop = 5; // after a stall, catch up this much at most
constexpr int kMouseTouchId = 1;    // the mouse is one finger
constexpr int kPausedRedrawMillis = 16;
constexpr const char* kQuickRetryKey = "DESKTOP_QUICK_RETRY";

// The practice setting: the option's choice is kept for the next starts.
bool quickRetryWanted(int option) {
    engine::Settings& s = engine::Settings::getInstance();
    // A negative option means none was given: the kept choice is then read and not changed. Zero
    // is a choice too and switches the setting off for later starts.
    if (option >= 0) {
        s.setIntegerForKey(kQuickRetryKey, option);
        s.flush();
    }
    return s.getIntegerForKey(kQuickRetryKey, 0) != 0;
}

// Problems go to stderr, so stdout holds nothing but a complete controls file. Like a normal
// start, this writes the file when there is none.
int printControls(const DesktopOptions& options) {
    Controls controls;
    std::vector<std::string> problems;
    controls.loadOrCreate(desktopSaveDir(options), problems);
    for (const std::string& p : problems)
        std::fprintf(stderr, "zandelquest: %s\n", p.c_str());
    std::fputs(controls.format().c_str(), stdout);
    return 0;
}

// Owns the window, the input and the overlay parts for one run. Callbacks capture this object, so
// it must stay where it is until stop has removed the message box handler.
class Host {
public:
    explicit Host(const DesktopOptions& o) : options_(o) {}
    int run();

private:
    // 0 when the window is open and the game started, else the exit code.
    int start();
    void stop();
    void handle(const SDL_Event& e);
    void onAction(Action a, bool down, bool repeat);
    void hostAction(Action a);
    void finger(int phase, int x, int y);
    engine::Vec2 toDesign(int x, int y) const;
    void frame();
    void logScreenChange();
    void resize();
    uint64_t now() const { return SDL_GetTicks64(); }

    DesktopOptions options_;
    std::string saveDir_;
    // Trying an author's map (--map) keeps its progress apart from the player's.
    std::string ownSettingsDir_;
    // Null unless a stage is to be watched for changes or an author's map is played.
    std::unique_ptr<StageReloader> reloader_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    LogFile log_;
    // Comes before the input and tilt members, which keep its address: it is built before them and
    // destroyed after them.
    Recorder recorder_;
    Controls controls_;
    Volume volume_;
    QuitConfirm quit_;
    ButtonHold holds_;
    bool quickRetryOn_ = false;
    QuickRetry quickRetry_;
    GameInput input_{&recorder_};
    TiltKeys tilt_{&recorder_};
    // One change of a button can give no action, one, or two: a tap on a button that also has a
    // hold sends its down and up together at the release. They then go the same way as keys.
    Gamepad gamepad_{[this](SDL_GameControllerButton b, bool down) {
        for (const ButtonHold::Event& e : holds_.press(controls_, b, down, now()))
            onAction(e.action, e.down, false);
    }};
    // What the host draws over the game, in this order from below.
    engine::RefPtr<engine::Node> overlay_;
    std::unique_ptr<FocusMarker> focus_;
    std::unique_ptr<WorldMapHint> hint_;
    std::unique_ptr<AdBanner> banner_;
    std::unique_ptr<ControlsHelp> help_;
    std::unique_ptr<PauseScreen> pause_;
    std::unique_ptr<ReviewDialog> review_;
    std::unique_ptr<Toasts> toasts_;
    // Declared after the toasts, dialog and banner it refers to, so it is destroyed before them.
    std::unique_ptr<DesktopCommands> commands_;
    // Only compared, never dereferenced, since the layer may be gone by then.
    const void* screen_ = nullptr; // the layer of the screen that takes input, for the log
    // True from a left press that went to the game until its release. A click that ended a pause
    // or went to the dialog does not set it, so no move or release without a press reaches the
    // game.
    bool mouseDown_ = false;
    bool closed_ = false;
};

engine::Vec2 Host::toDesign(int x, int y) const {
    // Window coordinates to output pixels (they differ on high-density screens), then design points.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(renderer_->getWindow(), &ww, &wh);
    // With a window 1136 wide and an output of 2272 pixels, x = 568 gives pixel 1136, the middle
    // in both.
    const float px = static_cast<float>(x) * renderer_->outputWidth() / ww;
    const float py = static_cast<float>(y) * renderer_->outputHeight() / wh;
    return engine::Director::getInstance().convertFrameToDesign(px, py);
}

// Phase 0 is down, 1 is a move, and anything else is up. Each touch goes both to the Director and
// to the recording, in design points, so the recording does not depend on the size of the window.
void Host::finger(int phase, int x, int y) {
    input_.mouseUsed();
    const engine::Vec2 p = toDesign(x, y);
    engine::Director& d = engine::Director::getInstance();
    InputEvent e;
    e.id = kMouseTouchId;
    e.x = p.x;
    e.y = p.y;
    if (phase == 0) {
        d.queueTouchDown(kMouseTouchId, p);
        e.kind = InputEvent::Kind::TouchDown;
    } else if (phase == 1) {
        d.queueTouchMove(kMouseTouchId, p);
        e.kind = InputEvent::Kind::TouchMove;
    } else {
        d.queueTouchUp(kMouseTouchId, p);
        e.kind = InputEvent::Kind::TouchUp;
    }
    recorder_.add(e);
}

// Takes output pixels, not window coordinates: toDesign hands the Director positions in the same
// unit.
void Host::resize() {
    engine::Director::getInstance().setFrameSize(renderer_->outputWidth(), renderer_->outputHeight());
}

// The keys that are not the game's: the pause, the controls, the sound, the window, the back key.
void Host::hostAction(Action a) {
    switch (a) {
    case Action::Back:
        // The first press only asks, and the toast stays as long as a second press would count.
        if (!quit_.press(now())) {
            toasts_->show("Press " + controls_.firstKeyName(Action::Back) + " again to quit", now(),
                          QuitConfirm::kConfirmMillis);
        } else if (engine::Director::getInstance().getKeypadDispatcher().empty()) {
            closed_ = true; // a screen between two others takes no back key: the host ends itself
        } else {
            // The question is answered, so it should not stand over the game while that ends.
            toasts_->hide();
            input_.back(); // the game ends itself, as on a phone
        }
        break;
    case Action::Pause:
        // The pause shows the same lines itself, and the two boxes would lie over each other.
        help_->hide();
        pause_->pause(ControlsHelp::lines(controls_));
        break;
    case Action::Help:
        help_->toggle(controls_);
        break;
    case Action::Mute:
        volume_.toggleMute();
        toasts_->show(volume_.describe(), now());
        break;
    case Action::VolumeDown:
    case Action::VolumeUp:
        volume_.change(a == Action::VolumeUp ? 1 : -1);
        toasts_->show(volume_.describe(), now());
        break;
    case Action::Fullscreen: {
        SDL_Window* w = renderer_->getWindow();
        // Asks the window instead of keeping a flag, so a start in fullscreen is known here too.
        // SDL's desktop flag contains the plain fullscreen bit, so either kind counts.
        const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    }
    default:
        break;
    }
}

// The order of the checks decides who gets an action: a pause takes presses first, then an open
// review dialog, then the tilt keys, then the game, and last the host. Releases are let through a
// pause, so a key held when it began does not stay down in the game.
void Host::onAction(Action a, bool down, bool repeat) {
    if (a == Action::Count) {
        if (down && pause_->isPaused()) pause_->resume(); // any key
        return;
    }
    if (down && pause_->isPaused()) {
        // The key that began the pause repeats while it is held; without this check it would end
        // the pause at once.
        if (!repeat) pause_->resume();
        return;
    }
    if (review_->isOpen()) {
        // Repeats count here, so a held arrow walks on through the choices; confirming and
        // cancelling need a fresh press.
        if (down && (a == Action::Left || a == Action::Right)) review_->choose(a == Action::Left ? -1 : 1);
        if (down && !repeat && a == Action::Jump) review_->confirm();
        if (down && !repeat && (a == Action::Retire || a == Action::Back)) review_->cancel();
        // A key pressed before the dialog opened may be let go while it is open, and the game must
        // still hear of it.
        if (!down) input_.action(a, false);
        return;
    }
    if (tilt_.action(a, down)) return;
    // Relies on the order of the enum: Left to Retire come first and are the game's. A new action
    // placed among them would go to the game and never reach hostAction.
    if (a <= Action::Retire) { // the game's own
        input_.action(a, down);
        return;
    }
    if (down && !repeat) hostAction(a);
}

void Host::handle(const SDL_Event& e) {
    // The gamepad sees each event first; what it takes is not looked at again.
    if (gamepad_.handle(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Uses the key's meaning in the player's keyboard layout, as the names in the controls
        // file do, not its place on the keyboard.
        onAction(controls_.forKey(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // The click that ends the pause is used up by it and does not press anything in the game.
        if (pause_->isPaused()) {
            pause_->resume();
        } else if (review_->isOpen()) {
            review_->click(toDesign(e.button.x, e.button.y));
        } else {
            mouseDown_ = true;
            finger(0, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) {
            finger(1, e.motion.x, e.motion.y);
        } else {
            input_.mouseUsed();
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            finger(2, e.button.x, e.button.y);
        }
        break;
    case SDL_WINDOWEVENT:
        // SDL sends this for changes made by the program as well, so switching to fullscreen comes
        // through here too.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
        // A window in the background or out of sight stops the game, as a phone's home button does.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            engine::log("desktop: the window was %s",
                        e.window.event == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "left for another");
            pause_->pause(ControlsHelp::lines(controls_));
        }
        break;
    default:
        break;
    }
}

// One step of the game with the host's work around it. Input goes in before the step; the retry,
// focus and hint look at the state the step has left. It is not called during a pause, so a
// changed stage file is noticed only when the game goes on.
void Host::frame() {
    engine::Director& d = engine::Director::getInstance();
    if (reloader_) reloader_->poll();
    input_.beforeStep();
    d.step();
    if (quickRetryOn_) quickRetry_.afterStep();
    input_.afterStep();
    tilt_.afterStep();
    focus_->show(input_.focused());
    hint_->update(controls_);
    volume_.apply();
    logScreenChange();
}

// The log tells when each screen starts to take input (a stage started again too): what a bug
// report needs first.
void Host::logScreenChange() {
    if (gameview::inTransition()) return;
    engine::Director& d = engine::Director::getInstance();
    const void* screen = gameview::layerOf(d.getRunningScene());
    // A stage started again has a new layer, so the address differs and it is logged once more.
    if (screen == screen_) return;
    screen_ = screen;
    engine::log("desktop: screen %s at frame %llu", gameview::sceneName().c_str(),
                static_cast<unsigned long long>(d.getFrameCount()));
}

// Opens things in the order they need each other: settings, log and controls, recording, window,
// game, overlay, and last the stage or map asked for.
int Host::start() {
    saveDir_ = desktopSaveDir(options_);
    std::string error;
    const std::string assets =
        options_.assetsDir.empty() ? hostsetup::defaultAssetsDir() : options_.assetsDir;
    if (!options_.mapFile.empty() && options_.saveDir.empty()) ownSettingsDir_ = hostsetup::makeTempDir();
    // Only the folder given here changes for a tried map; the controls file, the log and the
    // shares stay in saveDir_.
    if (!hostsetup::prepare(assets, ownSettingsDir_.empty() ? saveDir_ : ownSettingsDir_, options_.siteUrl,
                            options_.adServer, error)) {
        std::fprintf(stderr, "zandelquest: %s\n", error.c_str());
        return 2;
    }
    log_.open(saveDir_, options_.verbose);
    routeSoundLibraryLogToGameLog();
    std::vector<std::string> problems;
    controls_.loadOrCreate(saveDir_, problems);
    // Bad lines do not stop the start, since their actions keep the controls they had.
    for (const std::string& p : problems)
        std::fprintf(stderr, "zandelquest: %s\n", p.c_str());
    volume_.load();
    quickRetryOn_ = quickRetryWanted(options_.quickRetry);
    // What the runner needs to replay the recording frame for frame.
    std::string replayWith =
        std::string(options_.theatre ? " --theatre" : "") + (quickRetryOn_ ? " --quick-retry" : "");
    // With both settings on, the note reads "replay it with --theatre --quick-retry"; with neither
    // it is empty.
    if (!recorder_.open(options_.recordFile, replayWith.empty() ? "" : "replay it with" + replayWith)) {
        std::fprintf(stderr, "zandelquest: cannot write %s\n", options_.recordFile.c_str());
        return 2;
    }
    renderer_ = engine::SdlRenderer::createWindow("Zandel Quest", kInitialWidth, kInitialHeight, true);
    // Asked only after the window was made, because SDL names no current driver before its video
    // part runs.
    if (renderer_ && !windowIsShown()) renderer_.reset();
    if (!renderer_) {
        std::fprintf(stderr, "zandelquest: cannot open a window (without a display, play headless: "
                             "zandelquest play --headless)\n");
        return 1;
    }
    gamepad_.start();
    if (options_.fullscreen) SDL_SetWindowFullscreen(renderer_->getWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP);

    engine::Director& d = engine::Director::getInstance();
    gameview::launch(renderer_->outputWidth(), renderer_->outputHeight());
    resize();
    // The parts hang themselves into this node as they are built, so the order of the lines below
    // is the drawing order and the toasts end up on top.
    overlay_ = engine::Node::create();
    focus_ = std::make_unique<FocusMarker>(overlay_);
    hint_ = std::make_unique<WorldMapHint>(overlay_);
    banner_ = std::make_unique<AdBanner>(overlay_);
    help_ = std::make_unique<ControlsHelp>(overlay_);
    pause_ = std::make_unique<PauseScreen>(overlay_);
    review_ = std::make_unique<ReviewDialog>(overlay_);
    toasts_ = std::make_unique<Toasts>(overlay_);
    commands_ = std::make_unique<DesktopCommands>(saveDir_, options_.verbose, *toasts_, *review_, *banner_);
    d.setOverlayNode(overlay_);
    // Set after commands_ exists, as the handler uses it at the first message box.
    engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
        commands_->handle(title, message, now());
    });
    d.setRenderer(renderer_.get());
    TheatreLayer::setEnabled(options_.theatre);
    if (options_.easy) gameview::setEasyMode(true);
    if (!options_.stage.empty()) gameview::startStage(options_.stage);
    if (!options_.mapFile.empty() && !gameview::startMap(options_.mapFile, error)) {
        std::fprintf(stderr, "zandelquest: %s\n", error.c_str());
        // By now the Director holds the renderer and the overlay and the handler holds this
        // object, so a bad map needs the full way down.
        stop();
        return 2;
    }
    if (options_.watch || !options_.mapFile.empty())
        reloader_ = std::make_unique<StageReloader>([this](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            toasts_->show(line, now());
        });
    // A kept setting that changes the game says so.
    if (quickRetryOn_)
        toasts_->show("Practice: a death starts the stage again (--no-quick-retry: off)", now());
    return 0;
}

// Unhooks the handler, renderer and overlay first, because they point into this object, and resets
// the Director while the window still exists. The renderer goes before SDL_Quit, since its window
// belongs to SDL.
void Host::stop() {
    engine::Director& d = engine::Director::getInstance();
    engine::setMessageBoxHandler({});
    d.setRenderer(nullptr);
    d.setOverlayNode(nullptr);
    d.reset();
    engine::AudioEngine::getInstance().end();
    log_.close();
    gamepad_.stop();
    renderer_.reset();
    SDL_Quit();
    std::error_code ec;
    // Removes only the temporary folder made in start, not a folder the player named; a failure is
    // ignored, as the program is ending anyway.
    if (!ownSettingsDir_.empty()) std::filesystem::remove_all(ownSettingsDir_, ec);
}

int Host::run() {
    if (int failed = start()) return failed;
    engine::Director& d = engine::Director::getInstance();
    // Counter ticks in one frame: a counter of 10,000,000 a second at 50 frames a second would
    // give 200,000.
    const double frameTicks = static_cast<double>(SDL_GetPerformanceFrequency()) / engine::kFramesPerSecond;
    double last = static_cast<double>(SDL_GetPerformanceCounter());
    // Time that has passed but has not been played yet, in counter ticks.
    double pending = 0;
    while (!closed_ && !d.isEnded()) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            handle(e);
        const double nowTicks = static_cast<double>(SDL_GetPerformanceCounter());
        pending += nowTicks - last;
        last = nowTicks;
        toasts_->tick(now());
        // Before the pause check, so a hold that comes due now can begin or end a pause in this
        // very round.
        for (const ButtonHold::Event& e : holds_.tick(now()))
            onAction(e.action, e.down, false);
        if (pause_->isPaused()) {
            // No frames; the window still shows the pause and answers.
            pending = 0;
            d.drawScene(*renderer_);
            SDL_Delay(kPausedRedrawMillis);
            continue;
        }
        int steps = 0;
        // With 3.4 frames of time pending this runs three and keeps 0.4 for the next round, so the
        // rate stays right on average.
        for (; pending >= frameTicks && steps < kMaxStepsPerLoop; ++steps) {
            frame();
            pending -= frameTicks;
        }
        // At the limit the rest is thrown away: after a long stall the game goes on from where it
        // was, without a run of hurried frames.
        if (steps == kMaxStepsPerLoop) pending = 0;
        // No frame was due, so the processor rests briefly instead of spinning.
        if (steps == 0) SDL_Delay(1);
    }
    stop();
    return 0;
}

} // namespace

// Printing the controls needs no window and returns before a host is made. Otherwise the exit code
// is that of the run: 0, or what start gave when it failed.
int runDesktop(const DesktopOptions& options) {
    if (options.printControls) return printControls(options);
    Host host(options);
    return host.run();
}

#include "desktop/DesktopHost.h"

#include "GameView.h"
#include "HostAnswers.h"
#include "HostSetup.h"
#include "StageReloader.h"
#include "headless/InputScript.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Without a display SDL falls back to drivers that show nothing; a player would see a game run
// invisibly. Only a driver the user chose (SDL_VIDEODRIVER) is taken as it is.
bool windowIsShown() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

constexpr int kInitialWidth = 1136; // the design area at twice its size
constexpr int kInitialHeight = 640;
constexpr int kMaxStepsPerLoop = 5;     // after a stall, catch up this much at most
constexpr int kMouseTouchId = 1;        // the mouse is one finger
constexpr int kPadTouchIdBase = 1000;   // keys and gamepad press the pad through these ids
constexpr int kCommandShowFrames = 150; // how long a host command stays on screen
constexpr double kTiltStep = 0.8;       // accelerometer value of a tilt key
constexpr int kTiltResendFrames = 30;   // a held tilt is sent again this often
constexpr double kShakeStrength = 2.5;  // a shake: hard samples left and right, then rest

// Records the session's input in the headless runner's format.
class Recorder {
public:
    bool open(const std::string& path) {
        if (path.empty()) return true;
        out_.open(path, std::ios::trunc);
        if (out_) out_ << "# recorded by the desktop host" << std::endl;
        return static_cast<bool>(out_);
    }
    void add(InputEvent e) {
        if (!out_) return;
        e.frame = static_cast<int>(engine::Director::getInstance().getFrameCount()) + 1;
        out_ << InputScript::format(e) << std::endl; // a session that is killed keeps what it recorded
    }

private:
    std::ofstream out_;
};

class Host {
public:
    explicit Host(const DesktopOptions& o) : options_(o) {}
    int run();

private:
    void handle(const SDL_Event& e);
    void pad(char button, bool down);
    void finger(int phase, int x, int y);
    void tilt();
    void shake();
    void showCommand(const std::string& title, const std::string& message);
    void showLine(const std::string& text);
    void tickOverlay();
    void resize();

    DesktopOptions options_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    Recorder recorder_;
    bool padHeld_[4] = {};
    bool mouseDown_ = false;
    double tiltX_ = 0, tiltY_ = 0;
    int tiltFrames_ = 0;
    int commandFrames_ = 0;
    engine::RefPtr<engine::Node> overlay_;
    SDL_GameController* controller_ = nullptr;
    std::unique_ptr<StageReloader> reloader_;
    bool quit_ = false;
};

int padIndex(char button) { return static_cast<int>(std::string("LRAS").find(button)); }

void Host::pad(char button, bool down) {
    int i = padIndex(button);
    if (padHeld_[i] == down) return; // key repeat
    padHeld_[i] = down;
    std::optional<engine::Vec2> at = gameview::padButtonCentre(button);
    if (!at) return;
    engine::Director& d = engine::Director::getInstance();
    if (down) {
        d.queueTouchDown(kPadTouchIdBase + i, *at);
    } else {
        d.queueTouchUp(kPadTouchIdBase + i, *at);
    }
    InputEvent e;
    e.kind = down ? InputEvent::Kind::Press : InputEvent::Kind::Release;
    e.button = button;
    recorder_.add(e);
}

void Host::finger(int phase, int x, int y) {
    // Window coordinates to output pixels (they differ on high-density screens), then design points.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(renderer_->getWindow(), &ww, &wh);
    float px = static_cast<float>(x) * renderer_->outputWidth() / ww;
    float py = static_cast<float>(y) * renderer_->outputHeight() / wh;
    engine::Director& d = engine::Director::getInstance();
    engine::Vec2 p = d.convertFrameToDesign(px, py);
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

void Host::tilt() {
    engine::Director& d = engine::Director::getInstance();
    d.queueAcceleration(
        {tiltX_, tiltY_, -1.0, static_cast<double>(d.getFrameCount()) / engine::kFramesPerSecond});
    InputEvent e;
    e.kind = InputEvent::Kind::Tilt;
    e.x = tiltX_;
    e.y = tiltY_;
    e.z = -1.0;
    recorder_.add(e);
    tiltFrames_ = 0;
}

void Host::shake() {
    const double saved[2] = {tiltX_, tiltY_};
    for (double x : {kShakeStrength, -kShakeStrength, kShakeStrength, 0.0}) {
        tiltX_ = x;
        tilt();
    }
    tiltX_ = saved[0];
    tiltY_ = saved[1];
}

void Host::showCommand(const std::string& title, const std::string& message) {
    std::printf("host command %s: %s\n", title.c_str(), message.c_str());
    std::fflush(stdout);
    showLine(title + (message.empty() ? "" : ": " + message));
}

void Host::showLine(const std::string& text) {
    overlay_->removeAllChildren();
    engine::Size win = engine::Director::getInstance().getWinSize();
    if (engine::LabelTTF* label = engine::LabelTTF::create(text, "", 12)) {
        label->setPosition(win.width * 0.5f, win.height - 12);
        label->setColor({255, 255, 160});
        overlay_->addChild(label);
    }
    commandFrames_ = kCommandShowFrames;
}

void Host::tickOverlay() {
    if (commandFrames_ > 0 && --commandFrames_ == 0) overlay_->removeAllChildren();
    if ((tiltX_ != 0 || tiltY_ != 0) && ++tiltFrames_ >= kTiltResendFrames) tilt();
}

void Host::resize() {
    engine::Director::getInstance().setFrameSize(renderer_->outputWidth(), renderer_->outputHeight());
}

void Host::handle(const SDL_Event& e) {
    engine::Director& d = engine::Director::getInstance();
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_LEFT) pad('L', down);
        if (k == SDLK_RIGHT) pad('R', down);
        if (k == SDLK_z || k == SDLK_SPACE) pad('A', down);
        if (k == SDLK_ESCAPE) pad('S', down);
        if (k == SDLK_BACKSPACE && down && !e.key.repeat) {
            d.queueBackKey();
            InputEvent b;
            b.kind = InputEvent::Kind::Back;
            recorder_.add(b);
        }
        if (k == SDLK_F11 && down && !e.key.repeat) {
            Uint32 flags = SDL_GetWindowFlags(renderer_->getWindow());
            SDL_SetWindowFullscreen(renderer_->getWindow(), (flags & SDL_WINDOW_FULLSCREEN_DESKTOP)
                                                                ? 0
                                                                : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (k == SDLK_h && down && !e.key.repeat) shake();
        // Tilt: I / K lean forward and back (y), J / L left and right (x).
        if (!e.key.repeat && (k == SDLK_i || k == SDLK_k || k == SDLK_j || k == SDLK_l)) {
            double v = down ? kTiltStep : 0.0;
            if (k == SDLK_i) tiltY_ = v;
            if (k == SDLK_k) tiltY_ = -v;
            if (k == SDLK_j) tiltX_ = -v;
            if (k == SDLK_l) tiltX_ = v;
            tilt();
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            finger(0, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) finger(1, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            finger(2, e.button.x, e.button.y);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            pad('L', down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            pad('R', down);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            pad('A', down);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            pad('S', down);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (down) d.queueBackKey();
            break;
        default:
            break;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && engine::Application::getInstance())
            engine::Application::getInstance()->applicationDidEnterBackground();
        if (e.window.event == SDL_WINDOWEVENT_RESTORED && engine::Application::getInstance())
            engine::Application::getInstance()->applicationWillEnterForeground();
        break;
    default:
        break;
    }
}

int Host::run() {
    std::string error;
    std::string saveDir = options_.saveDir;
    // Trying an author's map leaves the player's own progress alone.
    const std::string ownSaveDir =
        saveDir.empty() && !options_.mapFile.empty() ? hostsetup::makeTempDir() : "";
    if (!ownSaveDir.empty()) saveDir = ownSaveDir;
    if (saveDir.empty()) {
        const char* home = SDL_getenv("HOME");
        saveDir = std::string(home ? home : ".") + "/.local/share/zandelquest";
    }
    std::string assets = options_.assetsDir.empty() ? hostsetup::defaultAssetsDir() : options_.assetsDir;
    if (!hostsetup::prepare(assets, saveDir, options_.siteUrl, options_.adServer, error)) {
        std::fprintf(stderr, "zandelquest: %s\n", error.c_str());
        return 2;
    }
    if (!recorder_.open(options_.recordFile)) {
        std::fprintf(stderr, "zandelquest: cannot write %s\n", options_.recordFile.c_str());
        return 2;
    }
    renderer_ = engine::SdlRenderer::createWindow("Zandel Quest", kInitialWidth, kInitialHeight, true);
    if (renderer_ && !windowIsShown()) renderer_.reset();
    if (!renderer_) {
        std::fprintf(stderr, "zandelquest: cannot open a window (without a display, play headless: "
                             "zandelquest play --headless)\n");
        return 1;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (options_.fullscreen) SDL_SetWindowFullscreen(renderer_->getWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP);

    overlay_ = engine::Node::create();
    engine::Director& d = engine::Director::getInstance();
    d.setOverlayNode(overlay_);
    engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
        showCommand(title, message);
        answerHostCommand(title, message);
    });

    gameview::launch(renderer_->outputWidth(), renderer_->outputHeight());
    resize();
    d.setRenderer(renderer_.get());
    if (options_.easy) gameview::setEasyMode(true);
    if (!options_.stage.empty()) gameview::startStage(options_.stage);
    int status = 0;
    if (!options_.mapFile.empty() && !gameview::startMap(options_.mapFile, error)) {
        std::fprintf(stderr, "zandelquest: %s\n", error.c_str());
        quit_ = true, status = 2;
    }
    if (options_.watch || !options_.mapFile.empty())
        reloader_ = std::make_unique<StageReloader>([this](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            showLine(line);
        });

    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frameTicks = ticks / engine::kFramesPerSecond;
    double last = static_cast<double>(SDL_GetPerformanceCounter());
    double pending = 0;
    while (!quit_ && !d.isEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        double now = static_cast<double>(SDL_GetPerformanceCounter());
        pending += now - last;
        last = now;
        int steps = 0;
        while (pending >= frameTicks && steps < kMaxStepsPerLoop) {
            if (reloader_) reloader_->poll();
            d.step();
            tickOverlay();
            pending -= frameTicks;
            ++steps;
        }
        if (steps == kMaxStepsPerLoop) pending = 0;
        if (steps == 0) SDL_Delay(1);
    }
    engine::setMessageBoxHandler({});
    d.setRenderer(nullptr);
    d.setOverlayNode(nullptr);
    overlay_.reset();
    d.reset();
    engine::AudioEngine::getInstance().end();
    if (controller_) SDL_GameControllerClose(controller_);
    renderer_.reset();
    SDL_Quit();
    std::error_code ec;
    if (!ownSaveDir.empty()) std::filesystem::remove_all(ownSaveDir, ec);
    return status;
}

} // namespace

bool parseDesktopOptions(int argc, char** argv, int first, DesktopOptions& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--easy") {
            o.easy = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--stage" || a == "--record" || a == "--assets" || a == "--save-dir" ||
                   a == "--site-url" || a == "--ad-server" || a == "--map") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            std::string v = argv[++i];
            if (a == "--stage") o.stage = v;
            if (a == "--record") o.recordFile = v;
            if (a == "--assets") o.assetsDir = v;
            if (a == "--save-dir") o.saveDir = v;
            if (a == "--site-url") o.siteUrl = v;
            if (a == "--ad-server") o.adServer = v;
            if (a == "--map") o.mapFile = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (!o.mapFile.empty() && !o.stage.empty()) {
        error = "--map and --stage name two stages to start";
        return false;
    }
    return true;
}

int runDesktop(const DesktopOptions& options) {
    Host host(options);
    return host.run();
}

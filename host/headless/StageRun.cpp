/*
 * Plays one stage of the game frame by frame without a window, for callers that script the input
 * and ask how it ended. Opening a run sets up a temporary save directory and the content pack,
 * launches the game once and takes a snapshot of its state; each start then puts that snapshot
 * back before it builds the stage. Between starts a caller queues input, steps one frame and asks
 * for the ending, which is worked out from the hero, the game manager and the active scene. The
 * director, the game manager, the log sink and the settings belong to the whole process, so two
 * runs would share them.
 */
#include "headless/StageRun.h"

#include "GameView.h"
#include "HostSetup.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Settings.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The frame of a 16:9 phone at twice the design size, as the runner has it.
constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;
// Pad button touches use their own ids, apart from the raw touches of an input file.
constexpr int kPadTouchIdBase = 1000;
constexpr const char* kPadButtons = "LRAS";
// Where the game looks for stage maps inside a content pack.
constexpr const char* kMapDirectory = "map-2x";
constexpr const char* kMapSuffix = ".tmx";

// The id is the base plus the letter's place in kPadButtons: L is 1000, R 1001, A 1002 and S 1003.
// A press and its release thus carry the same id, and two buttons held together are two separate
// touches.
int padTouchId(char button) {
    return kPadTouchIdBase + static_cast<int>(std::string(kPadButtons).find(button));
}

// Looks only at the first child of the active scene. The cast gives null when that child is
// another kind of screen, which is how callers learn that the stage is no longer showing.
GameSceneLayer* runningStage() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameSceneLayer*>(scene->getChildren().front().get());
}

} // namespace

void applyInputEvent(const InputEvent& e, const std::optional<engine::Vec2>& padButton) {
    engine::Director& d = engine::Director::getInstance();
    switch (e.kind) {
    case InputEvent::Kind::Press:
    case InputEvent::Kind::Release: {
        // Without a centre there is nowhere to put the touch, so the event is logged and dropped,
        // and the script goes on.
        if (!padButton) {
            engine::log("frame %d: no pad button %c on this screen", e.frame, e.button);
            return;
        }
        if (e.kind == InputEvent::Kind::Press) {
            d.queueTouchDown(padTouchId(e.button), *padButton);
        } else {
            d.queueTouchUp(padTouchId(e.button), *padButton);
        }
        return;
    }
    case InputEvent::Kind::TouchDown:
        d.queueTouchDown(e.id, {static_cast<float>(e.x), static_cast<float>(e.y)});
        return;
    case InputEvent::Kind::TouchMove:
        d.queueTouchMove(e.id, {static_cast<float>(e.x), static_cast<float>(e.y)});
        return;
    case InputEvent::Kind::TouchUp:
        d.queueTouchUp(e.id, {static_cast<float>(e.x), static_cast<float>(e.y)});
        return;
    case InputEvent::Kind::Tilt:
        // The timestamp is the event's scripted frame turned into seconds, so it does not depend
        // on how fast the run is stepped.
        d.queueAcceleration({e.x, e.y, e.z, static_cast<double>(e.frame) / engine::kFramesPerSecond});
        return;
    case InputEvent::Kind::Back:
        d.queueBackKey();
        return;
    }
}

// The game state as the game had it before the first start: every start begins from it, so that
// a death or a clear of one attempt changes nothing for the next.
struct StageRun::SavedGame {
    // Both of() and restore() walk this one table, so an int field added here is saved and put
    // back without further changes. A field left out carries over from one attempt to the next.
    static constexpr int GameManager::*kFields[] = {&GameManager::reviewStatus,
                                                    &GameManager::deathCount,
                                                    &GameManager::blindCount,
                                                    &GameManager::life,
                                                    &GameManager::clearStage,
                                                    &GameManager::clearStageEasy,
                                                    &GameManager::nowStage,
                                                    &GameManager::easyMode,
                                                    &GameManager::migrated,
                                                    &GameManager::bgmStarted,
                                                    &GameManager::newlyCleared,
                                                    &GameManager::installParam,
                                                    &GameManager::lastInterstitialTime};
    std::array<int, std::size(kFields)> values{};
    std::string nowArea;

    static SavedGame of(const GameManager& gm) {
        SavedGame saved;
        for (std::size_t i = 0; i < std::size(kFields); ++i)
            saved.values[i] = gm.*kFields[i];
        // The area name is a string object and not an int, so its text is copied apart from the
        // table. A null one is saved as empty text.
        saved.nowArea = gm.nowArea ? gm.nowArea->getString() : std::string();
        return saved;
    }
    void restore(GameManager& gm) const {
        for (std::size_t i = 0; i < std::size(kFields); ++i)
            gm.*kFields[i] = values[i];
        gm.nowArea->setString(nowArea);
    }
};

// Only a failed copy of the map itself is reported. Errors while linking are passed over, because
// copy_file sets ec anew and the links in the later loops use error codes of their own.
bool StageRun::makePackWithMap(const std::string& packDir, const std::string& mapFile,
                               const std::string& into, std::string& error) {
    const fs::path pack(packDir), map(mapFile), dir(into);
    std::error_code ec;
    fs::create_directories(dir / kMapDirectory, ec);
    for (const auto& entry : fs::directory_iterator(pack, ec)) {
        // The map directory was just made as a real directory, so that it can hold links from two
        // places and the copied map. Linking the pack's own directory here would put those files
        // into the pack.
        if (entry.path().filename() == kMapDirectory) continue;
        // A link's relative target is resolved from the directory of the link, so the target has
        // to be absolute.
        fs::create_symlink(fs::absolute(entry.path()), dir / entry.path().filename(), ec);
    }
    const fs::path maps = dir / kMapDirectory;
    // The pack comes first and names already present are skipped, so a pack file wins over one of
    // the same name beside the map. A bare "foo.tmx" has an empty parent path, which is read as
    // the current directory.
    for (const fs::path& from : {pack / kMapDirectory, map.parent_path()}) {
        for (const auto& entry : fs::directory_iterator(from.empty() ? fs::path(".") : from, ec)) {
            std::error_code linkError;
            const fs::path to = maps / entry.path().filename();
            // Maps are not linked, which leaves the copied one as the only .tmx file here. If a
            // link of the same name stood there, the overwriting copy below would follow it and
            // write into the linked map.
            if (entry.path().extension() == kMapSuffix || fs::exists(to, linkError)) continue;
            fs::create_symlink(fs::absolute(entry.path()), to, linkError);
        }
    }
    // A map in a folder of the stage editor's project names the project's tilesets and templates
    // one folder up ("../tiles/plain.tsx"): the private pack's root has them where such names lead.
    std::error_code upError;
    // Names the pack has already put into the root are kept. For "proj/maps/foo.tmx" the entries
    // of "proj" are linked.
    for (const auto& entry : fs::directory_iterator(fs::absolute(map).parent_path().parent_path(), upError)) {
        std::error_code linkError;
        const fs::path to = dir / entry.path().filename();
        if (!fs::exists(to, linkError)) fs::create_symlink(entry.path(), to, linkError);
    }
    fs::copy_file(map, maps / map.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot read the map " + map.string() + ": " + ec.message();
        return false;
    }
    return true;
}

const char* StageRun::endingName(Ending ending) {
    switch (ending) {
    case Ending::None:
        return "none";
    case Ending::Cleared:
        return "clear";
    case Ending::Warped:
        return "warp";
    case Ending::Died:
        return "death";
    case Ending::Retired:
        return "retire";
    case Ending::Left:
        return "left";
    }
    return "none";
}

// Works in two stages that fail differently: prepare() fails for the surroundings, such as a
// missing pack or map, and leaves `refused` false; a failed first restart() means that the game
// built no playable stage, and sets it.
std::unique_ptr<StageRun> StageRun::open(const Options& options, std::string& error, bool& refused) {
    refused = false;
    // The constructor is private, which rules out make_unique. Once the run is owned here, an
    // early return also runs the destructor, which clears the handlers and removes the temporary
    // directory.
    std::unique_ptr<StageRun> run(new StageRun());
    run->options_ = options;
    if (!run->prepare(error)) return nullptr;
    if (!run->restart()) {
        refused = true;
        error = "stage " + run->stageName_ + ": the game refuses the map" +
                (run->buildLog_.empty() ? std::string() : ": " + run->buildLog_);
        return nullptr;
    }
    return run;
}

bool StageRun::prepare(std::string& error) {
    std::error_code ec;
    saveDir_ = hostsetup::makeTempDir();
    if (saveDir_.empty()) {
        error = "cannot make a temporary directory";
        return false;
    }
    assetsDir_ = options_.assetsDir.empty() ? hostsetup::defaultAssetsDir() : options_.assetsDir;
    stageName_ = options_.stage;
    const fs::path asFile(options_.stage);
    // The extension alone decides how the option is read: "foo.tmx" is a map file, and a value
    // without that suffix is a stage name looked up in the pack.
    if (asFile.extension() == kMapSuffix) {
        if (!fs::is_regular_file(asFile, ec)) {
            error = "cannot read the map " + options_.stage;
            return false;
        }
        // Checked before the private pack is built, since makePackWithMap would link nothing from
        // a missing pack and still succeed.
        if (!fs::is_directory(assetsDir_, ec)) {
            error = "content pack not found at " + assetsDir_;
            return false;
        }
        // "maps/foo.tmx" becomes the stage "foo", the name under which the copied map lies in the
        // private pack.
        stageName_ = asFile.stem().string();
        overlayDir_ = saveDir_ + "/pack";
        if (!makePackWithMap(assetsDir_, options_.stage, overlayDir_, error)) return false;
        assetsDir_ = overlayDir_;
    } else if (!fs::is_regular_file(fs::path(assetsDir_) / kMapDirectory / (stageName_ + kMapSuffix), ec)) {
        error = "unknown stage " + stageName_ + ": no map " + stageName_ + kMapSuffix + " in " + assetsDir_ +
                "/" + kMapDirectory;
        return false;
    }
    // The sink holds `this`, so it must be cleared before the run is gone; the destructor does so,
    // also after a failed prepare().
    engine::setLogSink([this](const std::string& line) { log_.push_back(line); });
    if (!hostsetup::prepare(assetsDir_, saveDir_ + "/save", "", "", error)) return false;
    // Many attempts die; none of their deaths is worth a write to disk, and copies of the process
    // must not share one database.
    engine::Settings::getInstance().open(saveDir_ + "/save/in-memory-only/settings.sqlite");
    engine::setMessageBoxHandler([](const std::string&, const std::string&) {});
    engine::AudioEngine::getInstance().setHeadless(true);
    gameview::launch(kFrameWidth, kFrameHeight);
    if (options_.easy) gameview::setEasyMode(true);
    // Taken after the launch and the choice of easy mode, so that what these leave in the saved
    // fields is what each restart puts back.
    saved_ = std::make_unique<SavedGame>(SavedGame::of(*GameManager::sharedManager()));
    return true;
}

StageRun::~StageRun() {
    engine::Director::getInstance().reset();
    engine::setMessageBoxHandler({});
    engine::setLogSink({});
    std::error_code ec;
    // remove_all deletes symbolic links and not what they point to, so the real pack and the map's
    // project stay as they are.
    if (!saveDir_.empty()) fs::remove_all(saveDir_, ec);
}

// The order matters: the state is restored before the death count is read, and the log is emptied
// before the stage is built, so that buildLog_ holds just the lines of this build, joined as
// "first; second". After a refusal stage_ is null, so hero() gives null and ending() gives Left.
bool StageRun::restart() {
    GameManager* gm = GameManager::sharedManager();
    saved_->restore(*gm);
    // Counted before the stage is built: a hero with nowhere to start dies while it is.
    deathsAtStart_ = gm->deathCount;
    log_.clear();
    gameview::startStage(stageName_);
    frame_ = 0;
    stage_ = runningStage();
    buildLog_.clear();
    for (const std::string& line : log_)
        buildLog_ += (buildLog_.empty() ? "" : "; ") + line;
    if (!stage_ || !stage_->hero) {
        stage_ = nullptr;
        return false;
    }
    for (std::size_t i = 0; i < padCentres_.size(); ++i)
        padCentres_[i] = gameview::padButtonCentre(kPadButtons[i]);
    return true;
}

void StageRun::apply(const InputEvent& e) {
    std::optional<engine::Vec2> pad;
    if (e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Release) {
        // padCentres_ has the order of kPadButtons, so 'A' finds index 2. Another letter gives
        // npos, which fails the range check and leaves the centre unset.
        const std::size_t i = std::string(kPadButtons).find(e.button);
        if (i < padCentres_.size()) pad = padCentres_[i];
    }
    applyInputEvent(e, pad);
}

void StageRun::step() {
    engine::Director::getInstance().step();
    ++frame_;
    ++framesSimulated_;
}

Zandel* StageRun::hero() const { return stage_ ? stage_->hero.get() : nullptr; }

// The order of the checks decides the result. While the hero is not stopped, the stage plays on or
// was left for another scene. Once he is stopped, a changed death count comes first, then a
// changed area name, then the clear screen; what remains counts as a retire.
StageRun::Ending StageRun::ending() const {
    Zandel* h = hero();
    if (!h) return Ending::Left;
    if (h->state != Zandel::kStopped) return runningStage() == stage_ ? Ending::None : Ending::Left;
    GameManager* gm = GameManager::sharedManager();
    if (gm->deathCount != deathsAtStart_) return Ending::Died;
    if (gm->nowArea->getString() != stageName_) return Ending::Warped;
    const std::string next = gameview::sceneName();
    if (next == "ClearSceneLayer") return Ending::Cleared;
    return Ending::Retired;
}

engine::Vec2 StageRun::screenPoint(const engine::Vec2& mapPoint) const {
    // The map scrolls sideways only through its own x position: with the map at x -100, map point
    // x 300 is at screen x 200. The vertical offset is a constant.
    const float mapX = stage_ && stage_->tileMap ? stage_->tileMap->getPositionX() : 0;
    return {mapPoint.x + mapX, mapPoint.y + GameSceneLayer::kMapY};
}

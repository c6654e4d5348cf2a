/*
 * Polls the current stage's map file and restarts the stage when the file's stamp changes. poll
 * compares the stamp with the last one seen; reload then parses the file, test-builds the map,
 * describes the changes against inPlay_ and hands over to gameview::startStage. A map that fails
 * to parse or build leaves inPlay_ and the running scene alone.
 */
#include "StageReloader.h"

#include "GameView.h"
#include "MapChanges.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "OutsideStageMap.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <sys/stat.h>

namespace {

engine::TMXFileScope scopeOf(const std::string& path) {
    return path == OutsideStageMap::path() ? engine::TMXFileScope::Anywhere : engine::TMXFileScope::Sandboxed;
}

// The map as the file holds it now; null with the loader's reason.
std::unique_ptr<engine::TMXMapInfo> readMap(const std::string& path, std::string& why) {
    // The loader tells its reason through the log; the host's own log has it back after the read.
    auto hostLog = engine::currentLogSink();
    // Each log line overwrites the one before, so the last one is kept as the reason. The sink
    // refers to the caller's string and must be replaced before this function returns.
    engine::setLogSink([&why](const std::string& line) { why = line; });
    std::unique_ptr<engine::TMXMapInfo> info = engine::TMXMapInfo::parseFile(path, scopeOf(path));
    engine::setLogSink(std::move(hostLog));
    if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2); // the note names the file itself
    return info;
}

bool stageIsRunning() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene || scene->getChildren().empty()) return false;
    return dynamic_cast<GameSceneLayer*>(scene->getChildren().front().get()) != nullptr;
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

} // namespace

std::string StageReloader::currentStageFile() {
    const std::string stage = GameManager::sharedManager()->nowArea->getString();
    if (OutsideStageMap::covers(stage)) return OutsideStageMap::path();
    if (!engine::FileUtils::isSafeRelativeName(stage + ".tmx")) return {};
    return engine::FileUtils::getInstance().fullPathForFilename(stage + ".tmx");
}

StageReloader::Stamp StageReloader::stampOf(const std::string& path) {
    struct stat s {};
    // A file that cannot be examined gets a stamp of zeros. One that vanishes and comes back
    // during a save therefore counts as two changes.
    if (::stat(path.c_str(), &s) != 0) return {path};
    // The inode number reveals a save that puts a new file in the old one's place, even if time
    // and size agree.
    return {path, static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec,
            static_cast<uintmax_t>(s.st_size), static_cast<uint64_t>(s.st_ino)};
}

void StageReloader::poll() {
    const std::string path = currentStageFile();
    if (path.empty()) return;
    const Stamp now = stampOf(path);
    if (now.path != seen_.path) {
        // Another stage (a warp, the first start): its file as it is now is the layout in play.
        seen_ = now;
        std::string why;
        inPlay_ = readMap(path, why);
        return;
    }
    if (now == seen_) return;
    // Stored before the reload, so a refused map is reported once and not tried again until the
    // file changes.
    seen_ = now;
    reload(path);
}

void StageReloader::reload(const std::string& path) {
    const std::string stage = GameManager::sharedManager()->nowArea->getString();
    std::string why;
    std::unique_ptr<engine::TMXMapInfo> saved = readMap(path, why);
    if (!saved) {
        if (why.empty()) why = "it does not load";
    } else if (engine::RefPtr<engine::TMXTiledMap> map{engine::TMXTiledMap::createWithInfo(*saved)}) {
        // This replaces whatever the loader logged for a map that did parse; an empty string means
        // the map can be played.
        why = GameSceneLayer::mapRefusal(map);
    } else {
        why = "it cannot be built";
    }
    if (!saved || !why.empty()) {
        note_(fileName(path) + ": the saved map is refused (" + why + "); stage " + stage +
              " goes on as it was");
        return;
    }
    const std::string changes = inPlay_ ? describeMapChanges(*inPlay_, *saved) : "loaded";
    // Must be worked out before inPlay_ is overwritten below, while both sets of properties are
    // still at hand.
    const bool musicChanged =
        inPlay_ && inPlay_->properties && saved->properties &&
        inPlay_->properties->stringForKey("BGM") != saved->properties->stringForKey("BGM");
    inPlay_ = std::move(saved);
    if (!stageIsRunning()) {
        note_(fileName(path) + " saved: " + changes + "; stage " + stage + " takes it when it starts again");
        return;
    }
    // An author's map may now name another stage to be played as.
    const bool outside = path == OutsideStageMap::path();
    if (outside && !OutsideStageMap::use(path, why)) {
        note_(fileName(path) + ": the saved map is refused (" + why + "); stage " + stage +
              " goes on as it was");
        return;
    }
    // Asked for after use() has taken the map in, since the stage name may have changed with it.
    const std::string next = outside ? OutsideStageMap::stageName() : stage;
    note_(fileName(path) + " reloaded: " + changes + "; stage " + next + " starts again");
    if (musicChanged) {
        // The new music starts with the stage, as after a death.
        engine::AudioEngine::getInstance().stopBackgroundMusic();
        GameManager::sharedManager()->bgmStarted = 0;
    }
    gameview::startStage(next);
}

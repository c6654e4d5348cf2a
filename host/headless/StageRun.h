#pragma once

#include "headless/InputScript.h"

#include "engine/Types.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameSceneLayer;
class Zandel;

// Applies one scripted event through the same paths as a device would: pad buttons as touches at
// their centres (one touch id per button), raw touches, accelerometer samples and the back key.
// `padButton` is the centre of the pad button of a press or release, if the screen has that button.
void applyInputEvent(const InputEvent& e, const std::optional<engine::Vec2>& padButton);

// One stage played without a window, as the headless runner plays it after `--stage`: the game is
// started as the phone starts it, the stage scene replaces the first screen at once, and every step
// is one frame (frame 1 is the first step after the start). The stage can be started again from
// its beginning as often as wanted: each start is the stage as the scene builds it after the area
// start or a retry, with the game state it had before the first one.
class StageRun {
public:
    struct Options {
        std::string stage; // a stage name of the pack, or a map file (NAME.tmx)
        bool easy = false;
        std::string assetsDir; // empty: the runner's default content pack
    };

    // How the stage ended, if it did.
    enum class Ending { None, Cleared, Warped, Died, Retired, Left };
    static const char* endingName(Ending ending);

    // Prepares the game (settings in memory, logs kept) and starts the stage once. Null with a
    // message when the pack or the map cannot be used; `refused` is set when the game itself
    // refused the map (it builds no stage from it).
    static std::unique_ptr<StageRun> open(const Options& options, std::string& error, bool& refused);
    ~StageRun();
    StageRun(const StageRun&) = delete;
    StageRun& operator=(const StageRun&) = delete;

    // The stage from its beginning again; false when the game refuses it (see `refusal`).
    bool restart();
    // What the game logged while it built the stage at the last start: why it refused it, or what
    // it found wrong and played all the same.
    const std::string& refusal() const { return buildLog_; }
    const std::string& buildLog() const { return buildLog_; }

    // Input for the next frame, then the frame itself.
    void apply(const InputEvent& e);
    void step();
    // Frames stepped since the last start.
    int frame() const { return frame_; }
    // Every frame stepped by this run since it was opened, starts included.
    long long framesSimulated() const { return framesSimulated_; }

    // None while the stage plays; set from the frame in which it ended.
    Ending ending() const;

    const std::string& stageName() const { return stageName_; }
    bool easy() const { return options_.easy; }
    // The content pack the run plays from (a private copy of it when the stage is a map file).
    const std::string& assetsDir() const { return assetsDir_; }
    GameSceneLayer* stage() const { return stage_; }
    Zandel* hero() const;

    // A content pack of its own in `dir` for one map file: the parts of `pack` linked, and a map
    // directory holding the pack's maps and tilesets, the files beside the map (the tilesets an
    // editor keeps there) and the map itself as NAME.tmx, and in its root the files of the folder
    // above the map's (a stage editor's project, whose tilesets and templates a map in one of its
    // folders names with "../"). False with a message on failure.
    static bool makePackWithMap(const std::string& pack, const std::string& map, const std::string& dir,
                                std::string& error);

    // Screen point (design points) of a map point at the current camera.
    engine::Vec2 screenPoint(const engine::Vec2& mapPoint) const;

private:
    StageRun() = default;
    bool prepare(std::string& error);
    struct SavedGame;

    Options options_;
    std::string stageName_;
    std::string assetsDir_;
    std::string saveDir_;
    std::string overlayDir_; // the private pack of a map file, removed at the end
    std::unique_ptr<SavedGame> saved_;
    GameSceneLayer* stage_ = nullptr;
    std::array<std::optional<engine::Vec2>, 4> padCentres_; // L, R, A, S
    std::string buildLog_;
    std::vector<std::string> log_;
    int frame_ = 0;
    long long framesSimulated_ = 0;
    int deathsAtStart_ = 0;
};

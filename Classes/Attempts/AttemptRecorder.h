#pragma once

#include "Attempts/Attempt.h"

#include "engine/Ref.h"

#include <cstdint>

class GameSceneLayer;
class Zandel;
namespace engine {
class Scene;
}

// Keeps one attempt at a stage: the stage scene makes one when it is built and tells it the few
// moments that matter (each frame's end, the ending, its own leaving); the hero tells it how the
// stage ended. It only reads the game: what it keeps is written once, when the attempt ends.
class AttemptRecorder {
public:
    // A route is kept for ten minutes of play at most; a longer one (a stage left running) is cut.
    static constexpr int kMaxRouteFrames = 10 * 60 * 60;

    explicit AttemptRecorder(GameSceneLayer& stage);
    ~AttemptRecorder();
    AttemptRecorder(const AttemptRecorder&) = delete;
    AttemptRecorder& operator=(const AttemptRecorder&) = delete;

    // The end of one frame of the stage loop.
    void frameEnded(const Zandel& hero);
    // The hero's ending. A death may still give way to a clear or a warp of the same scan of the
    // map's events, so it is kept at the end of its frame; the other endings are kept at once.
    void stageEnded(const Zandel& hero, AttemptOutcome outcome, int deathKind);
    // The stage scene leaves the screen: a death that came after the last frame is kept now, and
    // the recorder is done (its route's storage goes to the next stage's).
    void stageLeft();
    // A clear or a warp hands over its scene change: true when the theatre plays first and runs it
    // afterwards, false when the caller runs it at once.
    bool leaveAfterTheatre(engine::Scene* transition);

private:
    void keep();
    void giveBackRoute();
    DeathCause causeOf(const Zandel& hero, int deathKind, std::string& killer) const;
    uint8_t pictureOf(const Zandel& hero);

    GameSceneLayer& stage_;
    Attempt attempt_;
    // The director's frame count in the stage's first frame of play.
    uint64_t firstFrame_ = 0;
    bool ended_ = false;
    bool kept_ = false;
    const void* lastFrame_ = nullptr;
    uint8_t lastPicture_ = 0;
};

#pragma once

#include "Attempts/Attempt.h"

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <vector>

class GameSceneLayer;
namespace engine {
class LabelBMFont;
class Scene;
} // namespace engine

// The theatre: after a stage is cleared, before the scene changes, every kept attempt at it (of the
// same mode) runs again at once from the start, each a translucent hero on its route that stays where
// it died with a mark, the clear's own route in front and followed by the view, with the attempt's
// number on the screen. Any touch or the back key skips it; then the clear's scene change runs. Off
// unless a host turns it on: without it a clear changes the scene at once, as it always has.
class TheatreLayer : public engine::Layer {
public:
    // The earlier attempts drawn at most: the latest ones.
    static constexpr int kMostGhosts = 50;
    // The view stays on the last picture this long before the scene changes.
    static constexpr int kHoldFrames = 60;
    static constexpr uint8_t kGhostOpacity = 96;
    static constexpr int kTouchPriority = -1000; // before the pad and every button of the stage

    ENGINE_CREATE_FUNC(TheatreLayer)
    static void setEnabled(bool on);
    static bool isEnabled();

    // Plays on `stage` the kept attempts before `own` (which has been kept) and `own` in front, then
    // runs `transition`. Null, with nothing done, when no earlier attempt is kept.
    static TheatreLayer* play(GameSceneLayer* stage, const Attempt& own, engine::Scene* transition);

    // What the theatre shows in its current frame, for the runner's dump.
    struct GhostView {
        float x, y;
        bool ended;
    };
    int frame() const { return frame_; }
    int attemptNumber() const { return own_.attempt.number; }
    std::vector<GhostView> ghosts() const; // the earlier attempts, oldest first
    GhostView ownGhost() const { return view(own_); }
    bool isOver() const { return over_; }

    void skip();
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;
    void onExit() override;

private:
    struct Ghost {
        Attempt attempt;
        engine::RefPtr<engine::Sprite> sprite;
        bool ended = false;
    };

    bool start(GameSceneLayer* stage, std::vector<Attempt> earlier, const Attempt& own,
               engine::Scene* transition);
    void tick(float dt);
    void show(Ghost& ghost);
    void follow(const Ghost& ghost);
    GhostView view(const Ghost& ghost) const;
    engine::Sprite* makeGhostSprite(uint8_t opacity);

    GameSceneLayer* stage_ = nullptr; // the parent
    // The ghosts and marks, at map points: it moves as the map does.
    engine::Node* world_ = nullptr;
    std::vector<Ghost> ghosts_;
    Ghost own_;
    engine::RefPtr<engine::Scene> transition_;
    engine::LabelBMFont* counter_ = nullptr;
    int frame_ = 0;
    int lastFrame_ = 0;
    bool over_ = false;
};

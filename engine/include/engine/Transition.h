#pragma once

#include "engine/Scene.h"
#include "engine/Texture2D.h"

namespace engine {

// Replaces the running scene over a duration. At its start the incoming scene is entered and the
// outgoing one is told that its exit transition starts; at its end the outgoing scene is exited and
// cleaned up, the incoming one becomes the running scene and is told that its entry transition
// finished. Both scenes run their actions and schedules throughout; touches are not dispatched.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float seconds, Scene* incoming);
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    int getDurationFrames() const { return durationFrames_; }
    int getElapsedFrames() const { return elapsed_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    // Advances one frame; called by the director. Finishes the change on the last frame.
    void advance();
    // Completes the change at once (a new change was asked for, or the director is reset).
    void finishNow();
    void setOutScene(Scene* outgoing) { out_ = outgoing; }

    // Draws both scenes at the current progress.
    virtual void drawTransition(Renderer& renderer);

protected:
    void drawScene(Scene* scene, Renderer& renderer);

private:
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    int durationFrames_ = 0;
    int elapsed_ = 0;
    uint64_t startFrame_ = 0;
    bool finished_ = false;
};

// Fades the outgoing scene to a colour during the first half, then the incoming one from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* incoming, const Color3B& color = {0, 0, 0});
    void drawTransition(Renderer& renderer) override;

private:
    Color3B color_{0, 0, 0};
};

// The incoming scene shows through the outgoing one as it fades out.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float seconds, Scene* incoming);
    void drawTransition(Renderer& renderer) override;

private:
    RefPtr<Texture2D> outPicture_; // the outgoing scene drawn offscreen, kept from frame to frame
};

// A clockwise radial wipe from twelve o'clock uncovers the incoming scene.
class TransitionRadialCW : public TransitionScene {
public:
    static TransitionRadialCW* create(float seconds, Scene* incoming);
    void drawTransition(Renderer& renderer) override;

private:
    RefPtr<Texture2D> outPicture_; // the outgoing scene drawn offscreen, kept from frame to frame
};

} // namespace engine

#pragma once

#include "engine/ActionManager.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Renderer;

enum class ResolutionPolicy { ShowAll };

// The drawing surface the host created; its frame size is in pixels.
struct View {
    int frameWidth = 0;
    int frameHeight = 0;
};

// The frame clock and the running scene. One step() is one frame of exactly 1/60 s:
// queued input is dispatched; actions advance; per-frame updates run; timers run; a pending scene
// change takes place; a running transition advances; the autorelease pool drains; the frame is
// drawn when a renderer is attached.
class Director {
public:
    static Director& getInstance();
    // False once the director has been destroyed at process exit (destructors check it).
    static bool isAlive();
    ~Director();

    // --- scenes
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of this frame's timers. A TransitionScene does the
    // change over its duration.
    void replaceScene(Scene* scene);
    // Replaces the running scene now, between frames (a host starting straight in a screen).
    void replaceSceneAtOnce(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    // The scene that a transition brings in, else the running scene.
    Scene* getActiveScene() const;
    // Called by a transition when it hands over to its incoming scene.
    void transitionFinished(Scene* incoming);

    // --- the frame loop
    void step();
    uint64_t getFrameCount() const { return frame_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the application: the host leaves its loop once this is set.
    void end();
    bool isEnded() const { return ended_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // --- screen
    View* getView() const { return view_.get(); }
    View* createView(int frameWidth, int frameHeight);
    void setFrameSize(int width, int height);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float getContentScaleFactor() const { return contentScale_; }
    // The show-all fit: design points to frame pixels (frame origin top left, y down).
    float getFitScale() const;
    Vec2 getFitOffset() const;
    Vec2 convertFrameToDesign(float px, float py) const;
    Vec2 convertDesignToFrame(const Vec2& p) const;
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    void setProjection2D() {}

    // --- drawing
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void drawScene(Renderer& renderer);
    void setClearColor(const Color4B& c) { clearColor_ = c; }
    const Color4B& getClearColor() const { return clearColor_; }
    // A node drawn above every scene (host messages); not part of any scene, never run.
    void setOverlayNode(Node* node) { overlay_ = node; }
    Node* getOverlayNode() const { return overlay_; }

    // --- input, queued and dispatched at the start of the next step
    void queueTouchDown(int id, Vec2 designPoint);
    void queueTouchMove(int id, Vec2 designPoint);
    void queueTouchUp(int id, Vec2 designPoint);
    void queueTouchCancel(int id, Vec2 designPoint);
    void queueBackKey();
    void queueAcceleration(const Acceleration& sample);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypad_; }
    Accelerometer& getAccelerometer() { return accelerometer_; }

    // Services polled once at the start of every step, on the main thread (HTTP completions).
    // Hooks survive reset().
    void addFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

    // Ends the running scene and forgets every schedule, action, receiver and queued input;
    // the frame count starts again at 0. For tests and for a host that starts over.
    void reset();

private:
    Director() = default;
    void dispatchInput();
    void swapScene();

    enum class InputKind { Down, Move, Up, Cancel, Back, Accel };
    struct InputEvent {
        InputKind kind;
        int id;
        Vec2 point;
        Acceleration sample;
    };

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Node> overlay_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    KeypadDispatcher keypad_;
    Accelerometer accelerometer_;
    std::vector<InputEvent> input_;
    std::vector<std::function<void()>> hooks_;
    std::unique_ptr<View> view_;
    Renderer* renderer_ = nullptr;
    Size design_{568, 320};
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    uint64_t frame_ = 0;
    bool animating_ = true;
    bool ended_ = false;
    bool displayStats_ = false;
    bool depthTest_ = false;
    Color4B clearColor_{0, 0, 0, 255};
};

} // namespace engine

/*
 * Runs the frame loop: each step delivers queued input, advances actions, updates and timers,
 * swaps in a requested scene, then draws. Scene changes normally wait in next_ until the step's
 * callbacks are over, and the queue calls likewise just store events for the next step. A running
 * transition counts as the running scene until transitionFinished puts its incoming scene in its
 * place. The view and design sizes feed the conversions between frame pixels and design points.
 */
#include "engine/Director.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Transition.h"

#include <algorithm>

namespace engine {

namespace {
bool directorAlive = false;
}

Director& Director::getInstance() {
    static Director director;
    directorAlive = true;
    return director;
}

bool Director::isAlive() { return directorAlive; }

Director::~Director() {
    reset();
    // Cleared after reset, because exit hooks that run there may call getInstance, which sets the
    // flag again.
    directorAlive = false;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
}

void Director::replaceSceneAtOnce(Scene* scene) {
    replaceScene(scene);
    // When no scene was running, replaceScene has already entered the new one and next_ is empty,
    // so there is nothing to swap.
    if (next_) swapScene();
}

Scene* Director::getActiveScene() const {
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) return t->getInScene();
    return running_;
}

void Director::swapScene() {
    RefPtr<Scene> in = std::move(next_);
    RefPtr<Scene> out = running_;
    // A change asked for during a transition ends that transition first.
    if (auto* t = dynamic_cast<TransitionScene*>(out.get())) {
        t->finishNow();
        // The incoming scene of the ended transition may now be in running_, and that is the one
        // to leave.
        out = running_;
    }
    if (auto* t = dynamic_cast<TransitionScene*>(in.get())) {
        // The outgoing scene gets no exit calls here: it is handed to the transition, which still
        // has to draw it.
        t->setOutScene(out);
        running_ = in;
        t->onEnter();
        return;
    }
    if (out) {
        out->onExitTransitionDidStart();
        out->onExit();
        out->cleanup();
    }
    running_ = in;
    in->onEnter();
    in->onEnterTransitionDidFinish();
}

void Director::transitionFinished(Scene* incoming) { running_ = incoming; }

void Director::step() {
    if (!animating_ || ended_) return;
    ++frame_;
    scheduler_.beginFrame(frame_);
    for (auto& hook : hooks_)
        hook();
    dispatchInput();
    actions_.update(frame_, kFrameSeconds);
    scheduler_.runUpdates(frame_);
    scheduler_.runTimers(frame_);
    // Swapping after input, actions and timers lets their callbacks ask for a new scene without
    // losing the current one in the middle of a call.
    if (next_) swapScene();
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
        // Without this reference, transitionFinished could release the transition while its
        // advance is still on the stack.
        RefPtr<Scene> keep = running_; // the transition hands over to its incoming scene
        t->advance();
    }
    AutoreleasePool::instance().drain();
    if (renderer_) drawScene(*renderer_);
}

void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame(clearColor_);
    if (running_) running_->visit(renderer, AffineTransform::identity(), 255, Color3B{});
    if (overlay_) overlay_->visit(renderer, AffineTransform::identity(), 255, Color3B{});
    renderer.endFrame();
}

void Director::end() { ended_ = true; }

View* Director::createView(int frameWidth, int frameHeight) {
    view_ = std::make_unique<View>();
    setFrameSize(frameWidth, frameHeight);
    return view_.get();
}

void Director::setFrameSize(int width, int height) {
    if (!view_) view_ = std::make_unique<View>();
    view_->frameWidth = width;
    view_->frameHeight = height;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = {width, height};
}

// Takes the smaller ratio so that the whole design area fits. A 480x320 design in a 1920x1080
// frame gives min(4, 3.375) = 3.375, and getFitOffset centres the 1620 pixel width with 150 pixels
// on either side.
float Director::getFitScale() const {
    if (!view_ || view_->frameWidth <= 0 || view_->frameHeight <= 0) return 1.0f;
    return std::min(view_->frameWidth / design_.width, view_->frameHeight / design_.height);
}

Vec2 Director::getFitOffset() const {
    if (!view_) return {};
    float s = getFitScale();
    return {(view_->frameWidth - design_.width * s) * 0.5f, (view_->frameHeight - design_.height * s) * 0.5f};
}

Vec2 Director::convertFrameToDesign(float px, float py) const {
    float s = getFitScale();
    Vec2 o = getFitOffset();
    // Frame y grows downwards and design y upwards, hence the subtraction. With the 480x320 design
    // in a 1920x1080 frame, pixel (150, 0) becomes (0, 320), the top left corner.
    return {(px - o.x) / s, design_.height - (py - o.y) / s};
}

Vec2 Director::convertDesignToFrame(const Vec2& p) const {
    float s = getFitScale();
    Vec2 o = getFitOffset();
    return {o.x + p.x * s, o.y + (design_.height - p.y) * s};
}

void Director::queueTouchDown(int id, Vec2 p) { input_.push_back({InputKind::Down, id, p, {}}); }
void Director::queueTouchMove(int id, Vec2 p) { input_.push_back({InputKind::Move, id, p, {}}); }
void Director::queueTouchUp(int id, Vec2 p) { input_.push_back({InputKind::Up, id, p, {}}); }
void Director::queueTouchCancel(int id, Vec2 p) { input_.push_back({InputKind::Cancel, id, p, {}}); }
void Director::queueBackKey() { input_.push_back({InputKind::Back, 0, {}, {}}); }
void Director::queueAcceleration(const Acceleration& sample) {
    input_.push_back({InputKind::Accel, 0, {}, sample});
}

void Director::dispatchInput() {
    std::vector<InputEvent> events;
    // Swapping the queue out leaves events queued by a handler for the next step and keeps this
    // loop's vector unchanged.
    events.swap(input_);
    bool inTransition = dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputKind::Down:
            if (!inTransition) touches_.touchDown(e.id, e.point);
            break;
        case InputKind::Move:
            if (!inTransition) touches_.touchMove(e.id, e.point);
            break;
        case InputKind::Up:
            if (!inTransition) touches_.touchUp(e.id, e.point);
            break;
        case InputKind::Cancel:
            // Cancels pass even during a transition, so a touch that began before it can still be
            // ended.
            touches_.touchCancel(e.id, e.point);
            break;
        case InputKind::Back:
            keypad_.dispatchBack();
            break;
        case InputKind::Accel:
            accelerometer_.deliver(e.sample);
            break;
        }
        if (ended_) break;
    }
}

void Director::reset() {
    next_ = nullptr;
    if (running_) {
        if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) t->finishNow();
        // Moved out first, so running_ is already null while the exit hooks run.
        RefPtr<Scene> scene = std::move(running_);
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
    }
    input_.clear();
    touches_.removeAllDelegates();
    keypad_ = KeypadDispatcher();
    accelerometer_.setDelegate(nullptr);
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    AutoreleasePool::instance().drain();
    frame_ = 0;
    scheduler_.beginFrame(0);
    animating_ = true;
    ended_ = false;
}

} // namespace engine

#pragma once

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Types.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

// The concrete actions. Every create() returns an autoreleased action, or null (with a log line)
// when its arguments cannot make one. Durations are seconds and become whole frames.
//
// Actions that set a property do it absolutely from the values read when they start: the last
// frame lands exactly on the end value, so a chain of moves ends exactly at the summed position.

namespace engine {

// --- position

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, end_;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_, start_;
};

// Hops `jumps` times, each an arc `height` high, while moving by `delta`; it comes back to the line
// from the start to start + delta between hops and lands exactly on start + delta.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_;
    float height_ = 0;
    int jumps_ = 0;
};

// --- shape

// Degrees, clockwise, added to the rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// A camera turning on a sphere around the node (angles in degrees: Z the polar angle, X the
// azimuth). A flat picture seen that way is squashed by cos(Z) along the direction at angle X and
// mirrored while cos(Z) is negative; that squash is what the node draws. The radii are kept for
// copies only: the squash does not depend on them. A 0-duration turn sets the end angles at once.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    OrbitCamera* clone() const override;
    void update(float t) override;

private:
    float radius_ = 1, deltaRadius_ = 0, angleZ_ = 0, deltaAngleZ_ = 0, angleX_ = 0, deltaAngleX_ = 0;
};

// --- look

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_, start_;
};

// From the opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    void init(float duration, uint8_t opacity);

private:
    uint8_t end_ = 255, start_ = 255;
};

// To full opacity; a 0-duration fade-in shows the node at once.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// To full transparency; a 0-duration fade-out hides the node's picture at once.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// Toggles the visibility `blinks` times: in each of the equal slices of the duration the node shows
// the other visibility for the first half and its own for the second. It ends, and whenever it is
// stopped, with the visibility it had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int blinks_ = 0;
    bool originalVisible_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

// --- time and calls

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float t) override { (void)t; }
};

// Calls a member function of `target` (held for as long as the action lives) or a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    RefPtr<Ref> callee_;
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
};

// Like CallFunc, passing the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    RefPtr<Ref> callee_;
    SEL_CallFuncN selector_ = nullptr;
    std::function<void(Node*)> function_;
};

// --- composites

// Runs its actions one after another; lasts the sum of their frames. An instant action runs in the
// frame its turn comes, also when that is the first or the last frame of the sequence.
class Sequence : public ActionInterval {
public:
    // Takes any number of actions; trailing nulls end the list, so `create(a, b, nullptr)` works.
    template <class... A>
    requires(std::is_convertible_v<A, FiniteTimeAction*>&&...) static Sequence* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null, with a log line, when a null stands before a real action.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<int> startFrames_;
    std::size_t current_ = 0; // first action not finished
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest of them.
class Spawn : public ActionInterval {
public:
    template <class... A>
    requires(std::is_convertible_v<A, FiniteTimeAction*>&&...) static Spawn* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Member {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    std::vector<Member> members_;
};

// Runs its action `times` times back to back.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs its action again and again, each run right after the last; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float t) override { (void)t; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    RefPtr<FiniteTimeAction> inner_;
};

// Overshoots past the end of its action and settles back onto it.
class EaseBackOut : public ActionInterval {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

    // The easing curve: 0 at 0, 1 at 1, about 1.1 at its peak.
    static float ease(float t);

private:
    RefPtr<ActionInterval> inner_;
};

// Plays an Animation on a Sprite. Each picture shows for its share of the frames, counted from the
// first step; the last picture stays at the end unless the animation restores the original one.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shownIndex_ = -1;
};

} // namespace engine

#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

// Something that changes a node over time. The action manager starts it on its target, steps it
// once a frame until it is done, then stops it. Time is whole frames: the engine never hands an
// action a measured dt.
class Action : public Ref {
public:
    // A fresh autoreleased copy with the same parameters, not started.
    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Ends the run; the action lets go of its target. Stopping an action that does not run is harmless.
    virtual void stop();
    virtual bool isDone() const = 0;
    // One frame.
    virtual void step(float dt) = 0;
    // Sets the state at progress t: 0 = start, 1 = end (eased actions pass values beyond).
    virtual void update(float t) = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // Counts starts and stops, so that a composite whose child's callback stopped or restarted it
    // can tell and leave its update at once.
    unsigned runCount() const { return runCount_; }

private:
    Node* target_ = nullptr; // the manager holds the target for as long as the action runs
    int tag_ = kTagInvalid;
    unsigned runCount_ = 0;
};

// An action with a known length in whole frames. Its k-th step sets t = k / frames, so the last
// step sets exactly 1; a 0-frame action completes on its first step.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;

    // Seconds as given; frames = round(seconds * 60).
    float getDuration() const { return duration_; }
    int getFrames() const { return frames_; }

protected:
    void setDuration(float seconds);
    // For actions whose length comes from their children, counted in frames.
    void setFrames(int frames);

private:
    float duration_ = 0;
    int frames_ = 0;
    int steps_ = 0;
};

// An action that takes time.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
};

// An action that happens at once: 0 frames.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
};

} // namespace engine

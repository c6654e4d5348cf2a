/*
 * Measures actions in whole frames: a step ignores the elapsed time and passes update() the
 * fraction of frames done.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    // Bumped by stop() too, so a saved count no longer matches after either.
    ++runCount_;
}

void Action::stop() {
    target_ = nullptr;
    ++runCount_;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    steps_ = 0;
}

// Zero frames still take one step, which gets progress 1.
bool FiniteTimeAction::isDone() const { return steps_ >= std::max(frames_, 1); }

void FiniteTimeAction::step(float) {
    if (isDone()) return;
    ++steps_;
    update(frames_ == 0 ? 1.0f : static_cast<float>(steps_) / static_cast<float>(frames_));
}

void FiniteTimeAction::setDuration(float seconds) {
    duration_ = seconds;
    // 0.5 s becomes 30 frames.
    frames_ = secondsToFrames(seconds);
}

void FiniteTimeAction::setFrames(int frames) {
    frames_ = std::max(frames, 0);
    duration_ = static_cast<float>(frames_) * kFrameSeconds;
}

} // namespace engine

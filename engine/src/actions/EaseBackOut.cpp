/*
 * Wraps an interval action and bends its progress so that it runs past its end and settles back.
 * Start, stop and update are passed on to the inner action, which has the same length in frames.
 */
#include "engine/Actions.h"
#include "engine/Log.h"

namespace engine {

namespace {
// How far the curve swings past the end: about 10 % at its peak.
constexpr float kBackOvershoot = 1.70158f;
} // namespace

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    if (!action) {
        log("EaseBackOut::create: null action");
        return nullptr;
    }
    auto* ease = new EaseBackOut();
    ease->inner_ = action;
    ease->setFrames(action->getFrames());
    ease->autorelease();
    return ease;
}

EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }

// With u = t - 1 the ends are exact fixed points, 0 and 1; t = 0.5 already gives about 1.088.
float EaseBackOut::ease(float t) {
    float u = t - 1.0f;
    return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
}

void EaseBackOut::startWithTarget(Node* target) {
    // A target still set means the inner action is running and must end before it starts again.
    if (getTarget()) inner_->stop();
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBackOut::stop() {
    if (getTarget()) inner_->stop();
    ActionInterval::stop();
}

void EaseBackOut::update(float t) {
    if (getTarget()) inner_->update(ease(t));
}

} // namespace engine

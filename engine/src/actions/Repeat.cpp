/*
 * Runs one inner action several times or without end. Repeat maps its own progress to a frame
 * position and works out which run that falls in, finishing as many runs in one update as the
 * position has passed. RepeatForever has no total length, so it hands on the time step and
 * restarts the inner action once that is done. Both watch runCount, since a callback inside the
 * inner action may stop or restart the repeat itself.
 */
#include "ActionMath.h"
#include "CompositeList.h"
#include "engine/Actions.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat::create: null action");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    // Multiplied as long long so that a huge count saturates in clampFrames instead of overflowing
    // an int.
    repeat->setFrames(actionlist::clampFrames(static_cast<long long>(action->getFrames()) * times));
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
    // Ends a run left over from an earlier start, so that each start of the inner action is paired
    // with a stop.
    if (innerRunning_) inner_->stop();
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With zero times the inner action is not started at all.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const unsigned run = runCount();
    const int frames = inner_->getFrames();
    const double position = getFrames() == 0 ? 0.0 : actionmath::framePosition(t, getFrames());
    while (completed_ < times_) {
        // Frames into the current run: with 10 inner frames, position 25 and two runs completed,
        // this is 5, passed on as progress 0.5.
        const double local = position - static_cast<double>(completed_) * frames;
        // An inner action without length skips this test, so all its runs happen in a single
        // update.
        if (frames > 0 && local <= 0) return;
        if (!innerRunning_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
        // Only the last run may follow an eased position past its end; earlier ones hand the
        // surplus to the next run.
        const bool overshoot = completed_ + 1 == times_ && frames > 0 && local > frames;
        if (local >= frames && !overshoot) {
            inner_->update(1.0f);
            // A changed count means completed_ and innerRunning_ now belong to another run and
            // must not be touched.
            if (runCount() != run) return;
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            // The next run starts from where this one ended, in this same frame.
            if (completed_ < times_) {
                inner_->startWithTarget(target);
                innerRunning_ = true;
            }
            continue;
        }
        inner_->update(actionmath::childProgress(local, frames));
        return;
    }
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    // The inner action runs exactly as long as a target is set, so no separate flag is needed.
    if (getTarget()) inner_->stop();
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = getTarget();
    if (!target) return;
    const unsigned run = runCount();
    inner_->step(dt);
    // After a stop or restart from inside the step, restarting the inner action here would disturb
    // the new state.
    if (runCount() != run) return;
    if (inner_->isDone()) {
        // The next run takes its first step in the next frame, so every run lasts its full length.
        inner_->stop();
        inner_->startWithTarget(target);
    }
}

} // namespace engine

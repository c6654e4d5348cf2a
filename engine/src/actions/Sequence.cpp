/*
 * Runs child actions one after another on the same target. Creation lays the children out on a
 * common frame line, and update walks along it from the current child, finishing each one the
 * position has passed before starting the next. A child therefore reads its starting values from
 * the node as its predecessor left it.
 */
#include "ActionMath.h"
#include "CompositeList.h"
#include "engine/Actions.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    if (!actionlist::collect(actions, "Sequence", sequence->actions_)) {
        // Not yet autoreleased, so it is freed directly.
        delete sequence;
        return nullptr;
    }
    long long frames = 0;
    for (const auto& action : sequence->actions_) {
        // Children of 10, 0 and 5 frames start at 0, 10 and 10, with a total of 15.
        sequence->startFrames_.push_back(actionlist::clampFrames(frames));
        frames += action->getFrames();
    }
    sequence->setFrames(actionlist::clampFrames(frames));
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_)
        copies.push_back(action->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    // current_ is a valid index whenever currentStarted_ is set, since update clears the flag
    // before moving on.
    if (currentStarted_) actions_[current_]->stop();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    const unsigned run = runCount();
    const double position = getFrames() == 0 ? 0.0 : actionmath::framePosition(t, getFrames());
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        const int frames = action->getFrames();
        // In the 10, 0, 5 example, position 10 ends the first child and runs the instant one at
        // once, while the third waits at local 0. Position 12 gives it 2 of 5 frames, progress
        // 0.4.
        const double local = position - startFrames_[current_];
        // An action with length starts after its first frame is reached; an instant one on its point.
        if (frames > 0 ? local <= 0 : local < 0) break;
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        // An eased sequence may overshoot its end; only the last action follows it there.
        const bool overshoot = current_ + 1 == actions_.size() && frames > 0 && local > frames;
        // Finished children get exactly 1, so they reach their end state even when an update jumps
        // over several of them.
        if (local >= frames && !overshoot) {
            action->update(1.0f);
            if (runCount() != run) return; // its callback stopped or restarted us
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        action->update(actionmath::childProgress(local, frames));
        return;
    }
}

} // namespace engine

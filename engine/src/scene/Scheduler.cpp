/*
 * Calls nodes back once per frame or at intervals counted in frames. Updates and timers sit in two
 * vectors that runUpdates() and runTimers() walk in insertion order, skipping entries stamped with
 * the frame being run. Unscheduling only marks entries while running_ is above zero, and compact()
 * erases them once the outermost pass has ended. Pausing is a flag on the node itself, so it holds
 * back its update and its timers together.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Timer* Scheduler::findTimer(SEL_SCHEDULE selector, const Node* target) {
    for (auto& t : timers_)
        if (!t.removed && t.target.get() == target && t.selector == selector) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(SEL_SCHEDULE selector, const Node* target) const {
    return const_cast<Scheduler*>(this)->findTimer(selector, target);
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Node* target, int intervalFrames, unsigned repeat,
                                 int delayFrames, bool paused) {
    if (!target || !selector) return;
    // This pauses the whole target, including what it had scheduled before. Passing false does not
    // resume a paused one.
    if (paused) target->schedulerPaused_ = true;
    if (Timer* existing = findTimer(selector, target)) {
        // Scheduling again only changes the interval.
        existing->intervalFrames = intervalFrames;
        // The elapsed count, repeat count and delay of the running timer carry on as they were.
        return;
    }
    Timer t;
    t.target = target;
    t.selector = selector;
    t.intervalFrames = intervalFrames;
    t.repeat = repeat;
    t.delayFrames = delayFrames;
    t.inDelay = delayFrames > 0;
    t.addedFrame = currentFrame_;
    timers_.push_back(std::move(t));
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Node* target) {
    if (Timer* t = findTimer(selector, target)) {
        t->removed = true;
        if (!running_) compact();
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Node* target) const {
    return findTimer(selector, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    if (paused) target->schedulerPaused_ = true;
    for (auto& u : updates_)
        if (!u.removed && u.target.get() == target) return;
    updates_.push_back({target, currentFrame_});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u.target.get() == target) u.removed = true;
    if (!running_) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target.get() == target) t.removed = true;
    for (auto& u : updates_)
        if (u.target.get() == target) u.removed = true;
    if (!running_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_)
        t.removed = true;
    for (auto& u : updates_)
        u.removed = true;
    if (!running_) compact();
}

void Scheduler::pauseTarget(Node* target) {
    if (target) target->schedulerPaused_ = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (target) target->schedulerPaused_ = false;
}

bool Scheduler::isTargetPaused(const Node* target) const { return target && target->schedulerPaused_; }

void Scheduler::compact() {
    // Move the dead entries out first: releasing a target may run destructors that call back here.
    std::vector<Timer> deadTimers;
    std::vector<Update> deadUpdates;
    // The stable partition keeps the surviving entries in the order they were scheduled, which is
    // the order they are called in.
    auto t = std::stable_partition(timers_.begin(), timers_.end(), [](const Timer& x) { return !x.removed; });
    std::move(t, timers_.end(), std::back_inserter(deadTimers));
    timers_.erase(t, timers_.end());
    auto u =
        std::stable_partition(updates_.begin(), updates_.end(), [](const Update& x) { return !x.removed; });
    std::move(u, updates_.end(), std::back_inserter(deadUpdates));
    updates_.erase(u, updates_.end());
    // With the count raised, an unschedule call from such a destructor only marks entries and does
    // not start a nested compact().
    ++running_;
    deadTimers.clear();
    deadUpdates.clear();
    --running_;
}

void Scheduler::runUpdates(uint64_t frame) {
    currentFrame_ = frame;
    ++running_;
    // The size is taken once, so entries appended by a callback are not visited in this pass.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        if (updates_[i].removed || updates_[i].addedFrame == frame) continue;
        // A counted copy keeps the node alive through its update, even if the vector moves
        // meanwhile.
        RefPtr<Node> target = updates_[i].target;
        if (target->schedulerPaused_) continue;
        target->update(kFrameSeconds);
    }
    --running_;
    if (!running_) compact();
}

void Scheduler::runTimers(uint64_t frame) {
    currentFrame_ = frame;
    ++running_;
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        // Callbacks may add timers (the vector may move): work on the entry by index only.
        if (timers_[i].removed || timers_[i].addedFrame == frame) continue;
        if (timers_[i].target->schedulerPaused_) continue;
        // This reference is good only until the callback runs, so the entry is fully updated
        // before the call.
        Timer& t = timers_[i];
        ++t.elapsed;
        // With a delay of 3 and an interval of 2, a timer added in frame 10 fires in frames 13, 15
        // and 17. An interval of 0 is raised to 1 and fires every frame.
        int wait = t.inDelay ? t.delayFrames : t.intervalFrames;
        if (t.elapsed < std::max(1, wait)) continue;
        float dt = static_cast<float>(t.elapsed) * kFrameSeconds;
        t.inDelay = false;
        t.elapsed = 0;
        ++t.timesExecuted;
        // The first call is not a repeat: a repeat of 2 gives three calls. Marking before the
        // callback lets it schedule the same selector again as a new entry.
        if (t.repeat != kRepeatForever && t.timesExecuted > t.repeat) t.removed = true;
        RefPtr<Node> target = t.target;
        SEL_SCHEDULE selector = t.selector;
        (static_cast<Ref*>(target.get())->*selector)(dt);
    }
    --running_;
    if (!running_) compact();
}

} // namespace engine

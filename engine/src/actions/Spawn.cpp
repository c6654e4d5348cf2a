/*
 * Runs several actions on one target side by side, for as long as the longest of them. All members
 * start together, and each is finished and stopped at its own length while the rest go on. The
 * running flag of a member ensures that each start is matched by one stop, whether the member ends
 * by itself, is stopped with the spawn or is started again.
 */
#include "ActionMath.h"
#include "CompositeList.h"
#include "engine/Actions.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> collected;
    // Nothing has been allocated for the spawn yet, so a failed list needs no clean-up.
    if (!actionlist::collect(actions, "Spawn", collected)) return nullptr;
    auto* spawn = new Spawn();
    int frames = 0;
    for (auto& action : collected) {
        // The length has to be read before the next line moves the pointer away.
        frames = std::max(frames, action->getFrames());
        spawn->members_.push_back({std::move(action), false});
    }
    spawn->setFrames(frames);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& member : members_)
        copies.push_back(member.action->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    // Leftover members are stopped while the previous target is still set.
    for (auto& member : members_)
        if (member.running) member.action->stop();
    ActionInterval::startWithTarget(target);
    for (auto& member : members_) {
        member.action->startWithTarget(target);
        member.running = true;
    }
}

void Spawn::stop() {
    for (auto& member : members_) {
        if (member.running) member.action->stop();
        member.running = false;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!getTarget()) return;
    const unsigned run = runCount();
    const int total = getFrames();
    const double position = total == 0 ? 0.0 : actionmath::framePosition(t, total);
    for (auto& member : members_) {
        if (!member.running) continue;
        FiniteTimeAction* action = member.action;
        const int frames = action->getFrames();
        // Under easing only the longest actions follow an overshoot; shorter ones have ended.
        const bool overshoot = frames > 0 && frames == total && position > total;
        // At position 7, a member of 5 frames gets its final update and stops, while one of 10
        // frames gets progress 0.7. A member without length finishes in the first update, even at
        // position 0.
        if (position >= frames && !overshoot) {
            action->update(1.0f);
            // A callback may have stopped or restarted the spawn; the flags then describe a
            // different run.
            if (runCount() != run) return;
            action->stop();
            member.running = false;
        } else if (position > 0) {
            action->update(actionmath::childProgress(position, frames));
            if (runCount() != run) return;
        }
    }
}

} // namespace engine

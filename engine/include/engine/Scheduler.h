#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

// Frame-counted timers and per-frame updates. A timer scheduled in frame F with a delay of n frames
// first fires in frame F + max(1, n); one with an interval of n frames fires every max(1, n)
// frames. The scheduler holds a reference to every target it serves.
class Scheduler {
public:
    void scheduleSelector(SEL_SCHEDULE selector, Node* target, int intervalFrames, unsigned repeat,
                          int delayFrames, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Node* target);
    bool isScheduled(SEL_SCHEDULE selector, const Node* target) const;
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // The frame now being stepped: what is scheduled from here on counts from it.
    void beginFrame(uint64_t frame) { currentFrame_ = frame; }
    // Runs the per-frame updates of frame `frame`.
    void runUpdates(uint64_t frame);
    // Runs the timers of frame `frame`.
    void runTimers(uint64_t frame);

private:
    struct Timer {
        RefPtr<Node> target;
        SEL_SCHEDULE selector;
        int intervalFrames;
        unsigned repeat;
        int delayFrames;
        bool inDelay;
        unsigned timesExecuted = 0;
        int elapsed = 0;
        uint64_t addedFrame;
        bool removed = false;
    };
    struct Update {
        RefPtr<Node> target;
        uint64_t addedFrame;
        bool removed = false;
    };
    Timer* findTimer(SEL_SCHEDULE selector, const Node* target);
    const Timer* findTimer(SEL_SCHEDULE selector, const Node* target) const;
    void compact();

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    uint64_t currentFrame_ = 0;
    int running_ = 0;
};

} // namespace engine

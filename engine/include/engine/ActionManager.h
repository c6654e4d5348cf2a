#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of every node. It holds each running action and its target. An action started
// in frame F takes its first step in frame F + 1.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Advances every running action by one frame of frame `frame`.
    void update(uint64_t frame, float dt);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace engine

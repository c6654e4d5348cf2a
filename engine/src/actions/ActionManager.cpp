#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <memory>
#include <unordered_map>

namespace engine {

namespace {

struct Entry {
    RefPtr<Action> action;
    uint64_t addedFrame = 0; // the director's frame when it was added: it first steps in the next one
    bool removed = false;
};

// The running actions of one node, in the order they were added.
struct Element {
    RefPtr<Node> target;
    std::vector<Entry> entries;
    std::size_t live = 0;
    bool paused = false;
};

} // namespace

// Removal only marks an entry (and stops its action at once); the lists shrink when no pass over
// them is under way, so that an action's callback may remove anything, itself included.
struct ActionManager::Impl {
    std::vector<std::unique_ptr<Element>> elements; // in the order the targets first got an action
    std::unordered_map<const Node*, Element*> byTarget;
    bool updating = false;
    bool dirty = false;
    int busy = 0;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void remove(Element& element, std::size_t index) {
        Entry& entry = element.entries[index];
        if (entry.removed) return;
        entry.removed = true;
        --element.live;
        dirty = true;
        Action* action = entry.action.get(); // held by the entry until compact()
        if (action->getTarget()) action->stop();
    }

    void compact() {
        dirty = false;
        // Released only once the lists are whole again: a destructor may come back to the manager.
        std::vector<RefPtr<Action>> actions;
        std::vector<std::unique_ptr<Element>> emptied;
        std::size_t kept = 0;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            std::vector<Entry>& entries = elements[e]->entries;
            std::size_t keptEntries = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].removed)
                    actions.push_back(std::move(entries[i].action));
                else if (keptEntries++ != i)
                    entries[keptEntries - 1] = std::move(entries[i]);
            }
            entries.resize(keptEntries);
            if (keptEntries == 0) {
                byTarget.erase(elements[e]->target.get());
                emptied.push_back(std::move(elements[e]));
            } else if (kept++ != e) {
                elements[kept - 1] = std::move(elements[e]);
            }
        }
        elements.resize(kept);
    }

    void settle() {
        if (busy == 0 && !updating && dirty) compact();
    }
};

namespace {
// Keeps the lists from shrinking while a public call walks them (an action's stop() may call back).
class BusyScope {
public:
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& busy_;
};
} // namespace

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete impl_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager::addAction: the action already runs on a node; not started again");
        return;
    }
    {
        BusyScope scope(impl_->busy);
        Element* element = impl_->find(target);
        if (!element) {
            auto created = std::make_unique<Element>();
            created->target = target;
            created->paused = paused;
            element = created.get();
            impl_->elements.push_back(std::move(created));
            impl_->byTarget[target] = element;
        }
        // Stamped with the director's clock, so that an action started from input, an update or another
        // action of frame F, or between the steps F and F + 1, takes its first step in frame F + 1.
        element->entries.push_back({action, Director::getInstance().getFrameCount(), false});
        ++element->live;
        action->startWithTarget(target);
    }
    impl_->settle();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    {
        BusyScope scope(impl_->busy);
        auto removeFrom = [&](Element& element) {
            for (std::size_t i = 0; i < element.entries.size(); ++i) {
                if (!element.entries[i].removed && element.entries[i].action.get() == action) {
                    impl_->remove(element, i);
                    return true;
                }
            }
            return false;
        };
        if (Element* element = impl_->find(action->getTarget())) {
            removeFrom(*element);
        } else {
            // Stopped by hand while still listed: find it the slow way.
            for (std::size_t e = 0; e < impl_->elements.size(); ++e)
                if (removeFrom(*impl_->elements[e])) break;
        }
    }
    impl_->settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    {
        BusyScope scope(impl_->busy);
        if (Element* element = impl_->find(target)) {
            for (std::size_t i = 0; i < element->entries.size(); ++i) {
                const Entry& entry = element->entries[i];
                if (!entry.removed && entry.action->getTag() == tag) {
                    impl_->remove(*element, i);
                    break;
                }
            }
        }
    }
    impl_->settle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    {
        BusyScope scope(impl_->busy);
        if (Element* element = impl_->find(target)) {
            // Actions that a stop() starts on this node are not taken back in the same call.
            std::size_t count = element->entries.size();
            for (std::size_t i = 0; i < count; ++i)
                impl_->remove(*element, i);
        }
    }
    impl_->settle();
}

void ActionManager::removeAllActions() {
    {
        BusyScope scope(impl_->busy);
        std::size_t elements = impl_->elements.size();
        for (std::size_t e = 0; e < elements; ++e) {
            Element& element = *impl_->elements[e];
            std::size_t count = element.entries.size();
            for (std::size_t i = 0; i < count; ++i)
                impl_->remove(element, i);
        }
    }
    impl_->settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = impl_->find(target))
        for (const Entry& entry : element->entries)
            if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = impl_->find(target);
    return element ? element->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = impl_->find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = impl_->find(target)) element->paused = false;
}

void ActionManager::update(uint64_t frame, float dt) {
    if (impl_->updating) return;
    impl_->updating = true;
    // Indices, not iterators: callbacks may add targets and actions while we walk.
    for (std::size_t e = 0; e < impl_->elements.size(); ++e) {
        Element* element = impl_->elements[e].get();
        for (std::size_t i = 0; i < element->entries.size() && !element->paused; ++i) {
            const Entry& entry = element->entries[i];
            if (entry.removed || entry.addedFrame == frame) continue;
            Action* action = entry.action.get();
            if (!action->getTarget()) { // stopped by hand
                impl_->remove(*element, i);
                continue;
            }
            action->step(dt);
            if (!element->entries[i].removed && action->isDone()) impl_->remove(*element, i);
        }
    }
    impl_->updating = false;
    impl_->settle();
}

} // namespace engine

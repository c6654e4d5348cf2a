#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed: nodes destroyed at process exit still remove themselves from it.
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    if (!target || !selector) return;
    for (const Observer& o : observers_) {
        if (!o.removed && o.target == target && o.name == name) return;
    }
    observers_.push_back({target, selector, name, sender, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& o : observers_) {
        if (o.target == target && o.name == name) o.removed = true;
    }
    compact();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (Observer& o : observers_) {
        if (o.target == target) o.removed = true;
    }
    compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // An observer may release the last other hold on the object.
    RefPtr<Ref> keep(object);
    ++posting_;
    // Observers added during the post sit past `count` and wait for the next one; entries are
    // only marked while posting, so the indices stay valid.
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Observer& o = observers_[i];
        if (o.removed || o.name != name) continue;
        if (o.sender && o.sender != object) continue;
        Ref* target = o.target;
        SEL_CallFuncO selector = o.selector;
        (target->*selector)(object);
    }
    --posting_;
    compact();
}

void NotificationCenter::compact() {
    if (posting_ > 0) return;
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
        observers_.end());
}

std::size_t NotificationCenter::getObserverCount() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.removed; }));
}

} // namespace engine

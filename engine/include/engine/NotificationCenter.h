#pragma once

#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

using SEL_CallFuncO = void (Ref::*)(Ref*);

// Turns a member function `void f(Ref* object)` of a Ref subclass into an observer selector.
#define ENGINE_CALLFUNCO(fn) static_cast<::engine::SEL_CallFuncO>(&fn)

// Named notifications. Observers are not retained: a target must leave before it dies (every
// Node does so in its destructor). Adding or removing observers while a notification is posted is
// safe: one removed then is not called again, one added then is called from the next post on.
class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    // `sender` filters the posts that reach the observer by their object; null takes them all.
    // The same target and name once more is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);

    std::size_t getObserverCount() const;

private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::string name;
        Ref* sender;
        bool removed;
    };

    NotificationCenter() = default;
    void compact();

    std::vector<Observer> observers_;
    int posting_ = 0; // nesting depth of postNotification
};

} // namespace engine

/*
 * Provides a pause and the actions that call back into other code. A callback is held either as an
 * object with a member function or as a std::function, and each create fills just one of these
 * forms, which update then uses to tell them apart. The progress passed to update is ignored, so
 * the callback runs once per update.
 */
#include "engine/Actions.h"
#include "engine/Log.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->setDuration(duration);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    // Refused here because update calls through both without checking them again.
    if (!target || !selector) {
        log("CallFunc::create: no target or no member function");
        return nullptr;
    }
    auto* action = new CallFunc();
    action->callee_ = target;
    action->selector_ = selector;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        log("CallFunc::create: empty function");
        return nullptr;
    }
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

// The filled form decides which create is used. A std::function is copied along with whatever it
// captured by value.
CallFunc* CallFunc::clone() const { return function_ ? create(function_) : create(callee_, selector_); }

void CallFunc::update(float) {
    if (selector_) {
        RefPtr<Ref> callee = callee_; // alive through the call whatever the call does
        (callee.get()->*selector_)();
    } else if (function_) {
        function_();
    }
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        log("CallFuncN::create: no target or no member function");
        return nullptr;
    }
    auto* action = new CallFuncN();
    action->callee_ = target;
    action->selector_ = selector;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        log("CallFuncN::create: empty function");
        return nullptr;
    }
    auto* action = new CallFuncN();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const { return function_ ? create(function_) : create(callee_, selector_); }

void CallFuncN::update(float) {
    // Holds the node for the whole call, since the callback may stop this action or drop the
    // node's other references.
    RefPtr<Node> node = getTarget();
    if (selector_) {
        // The callee needs the same hold as the node, because the callback could release it while
        // its own member function is running.
        RefPtr<Ref> callee = callee_;
        (callee.get()->*selector_)(node);
    } else if (function_) {
        function_(node);
    }
}

} // namespace engine

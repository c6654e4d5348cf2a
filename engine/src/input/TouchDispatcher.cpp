#include "engine/Touch.h"

#include "engine/Director.h"

#include <algorithm>

namespace engine {

TouchDelegate::~TouchDelegate() {
    if (Director::isAlive()) Director::getInstance().getTouchDispatcher().forget(this);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    if (dispatching_) {
        pending_.push_back({true, delegate, priority, swallows});
        return;
    }
    if (findHandler(delegate)) return;
    Handler h{delegate, priority, swallows, nextOrder_++, {}};
    // Lower priority first; equal priorities keep registration order.
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                               [](int p, const Handler& x) { return p < x.priority; });
    handlers_.insert(at, std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_) {
        pending_.push_back({false, delegate, 0, false});
        return;
    }
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
}

void TouchDispatcher::forget(TouchDelegate* delegate) {
    // A receiver being destroyed: it must not be called again, not even later in this dispatch.
    for (auto& h : handlers_)
        if (h.delegate == delegate) h.delegate = nullptr;
    for (auto& p : pending_)
        if (p.delegate == delegate) p.delegate = nullptr;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    handlers_.clear();
    pending_.clear();
    touches_.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.delegate == delegate; });
}

TouchDispatcher::Handler* TouchDispatcher::findHandler(const TouchDelegate* delegate) {
    for (auto& h : handlers_)
        if (h.delegate == delegate) return &h;
    return nullptr;
}

Touch* TouchDispatcher::findTouch(int id) const {
    for (const auto& t : touches_)
        if (t->getID() == id) return t.get();
    return nullptr;
}

void TouchDispatcher::applyPending() {
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        if (!p.delegate) continue;
        if (p.add) {
            addTargetedDelegate(p.delegate, p.priority, p.swallows);
        } else {
            removeDelegate(p.delegate);
        }
    }
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.delegate; }),
        handlers_.end());
}

void TouchDispatcher::touchDown(int id, Vec2 location) {
    if (!enabled_) return;
    if (findTouch(id)) finish(id, location, true); // a stale touch with the same id
    RefPtr<Touch> touch(new Touch(id, location));
    touch->release(); // the RefPtr holds the only reference
    touches_.push_back(touch);
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        TouchDelegate* d = handlers_[i].delegate;
        if (!d) continue;
        if (!d->onTouchBegan(touch)) continue;
        if (!handlers_[i].delegate) continue; // destroyed by its own handler
        handlers_[i].claimed.push_back(touch);
        if (handlers_[i].swallows) break;
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::touchMove(int id, Vec2 location) {
    if (!enabled_) return;
    Touch* touch = findTouch(id);
    if (!touch) return;
    RefPtr<Touch> keep = touch;
    touch->moveTo(location);
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        auto& claimed = handlers_[i].claimed;
        if (!handlers_[i].delegate || std::find(claimed.begin(), claimed.end(), keep) == claimed.end())
            continue;
        handlers_[i].delegate->onTouchMoved(touch);
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::touchUp(int id, Vec2 location) {
    if (enabled_) finish(id, location, false);
}

void TouchDispatcher::touchCancel(int id, Vec2 location) { finish(id, location, true); }

void TouchDispatcher::cancelAll() {
    while (!touches_.empty()) {
        RefPtr<Touch> t = touches_.front();
        finish(t->getID(), t->getLocation(), true);
    }
}

void TouchDispatcher::finish(int id, Vec2 location, bool cancelled) {
    Touch* touch = findTouch(id);
    if (!touch) return;
    RefPtr<Touch> keep = touch;
    touch->moveTo(location);
    touches_.erase(std::find(touches_.begin(), touches_.end(), keep));
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        auto& claimed = handlers_[i].claimed;
        auto it = std::find(claimed.begin(), claimed.end(), keep);
        if (it == claimed.end()) continue;
        claimed.erase(it);
        TouchDelegate* d = handlers_[i].delegate;
        if (!d) continue;
        if (cancelled) {
            d->onTouchCancelled(touch);
        } else {
            d->onTouchEnded(touch);
        }
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

AccelerometerDelegate::~AccelerometerDelegate() {
    if (!Director::isAlive()) return;
    Accelerometer& a = Director::getInstance().getAccelerometer();
    if (a.getDelegate() == this) a.setDelegate(nullptr);
}

void Accelerometer::deliver(const Acceleration& sample) {
    if (delegate_) delegate_->didAccelerate(sample);
}

KeypadDelegate::~KeypadDelegate() {
    if (Director::isAlive()) Director::getInstance().getKeypadDispatcher().removeDelegate(this);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void KeypadDispatcher::dispatchBack() {
    if (!delegates_.empty()) delegates_.back()->keyBackClicked();
}

} // namespace engine

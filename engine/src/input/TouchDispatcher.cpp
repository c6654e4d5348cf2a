/*
 * Routes touches, accelerometer samples and the back key to registered receivers. A touch going
 * down is offered to the handlers in priority order; those that claim it are stored with the
 * touch, and only they hear of its moves and its end. While a touch dispatch runs, dispatching_ is
 * above zero and adding or removing waits in pending_, which the outermost dispatch applies when
 * it finishes. Handlers are shared between the list and the claims, so setting one's delegate to
 * null silences it in both places.
 */
#include "engine/Touch.h"

#include "engine/Director.h"

#include <algorithm>

namespace engine {

// Unregisters itself so that no dangling pointer stays behind; skipped once the Director is gone,
// since the dispatcher is reached through it.
TouchDelegate::~TouchDelegate() {
    if (Director::isAlive()) Director::getInstance().getTouchDispatcher().forget(this);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    if (dispatching_) {
        pending_.push_back({true, delegate, priority, swallows});
        return;
    }
    // A delegate has at most one handler; adding it again keeps its old priority and swallow
    // setting.
    if (findHandler(delegate)) return;
    // Lower priority first; equal priorities keep registration order.
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                               [](int p, const std::shared_ptr<Handler>& x) { return p < x->priority; });
    handlers_.insert(at, std::make_shared<Handler>(Handler{delegate, priority, swallows}));
}

// During a dispatch the removal is only queued, so the delegate may still be called until that
// dispatch ends.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_) {
        pending_.push_back({false, delegate, 0, false});
        return;
    }
    std::erase_if(handlers_, [&](const std::shared_ptr<Handler>& h) {
        if (h->delegate != delegate) return false;
        h->delegate = nullptr; // its claimed touches no longer reach it
        return true;
    });
}

void TouchDispatcher::forget(TouchDelegate* delegate) {
    // A receiver being destroyed: it must not be called again, not even later in this dispatch.
    for (auto& h : handlers_)
        if (h->delegate == delegate) h->delegate = nullptr;
    // Queued entries are voided too, or applyPending would register a destroyed object.
    for (auto& p : pending_)
        if (p.delegate == delegate) p.delegate = nullptr;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_)
        h->delegate = nullptr;
    handlers_.clear();
    pending_.clear();
    touchById_.clear();
    touches_.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
}

TouchDispatcher::Handler* TouchDispatcher::findHandler(const TouchDelegate* delegate) {
    for (auto& h : handlers_)
        if (h->delegate == delegate) return h.get();
    return nullptr;
}

// Replays the queue in order, so a remove followed by an add leaves the delegate registered. It
// runs with dispatching_ at zero, so the calls below act at once instead of queueing again. The
// last line drops handlers that forget emptied.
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
    std::erase_if(handlers_, [](const std::shared_ptr<Handler>& h) { return !h->delegate; });
}

void TouchDispatcher::touchDown(int id, Vec2 location) {
    if (!enabled_) return;
    if (touchById_.count(id)) finish(id, location, true); // a stale touch with the same id
    auto active = std::make_shared<Active>();
    active->touch = new Touch(id, location);
    active->touch->release(); // the RefPtr holds the only reference
    // The map keeps the list position, so finish can erase the touch without a search.
    touchById_[id] = touches_.insert(touches_.end(), active);
    ++dispatching_;
    // By index and by copy: registrations wait in pending_, but removeAllDelegates clears the list.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        std::shared_ptr<Handler> h = handlers_[i];
        if (!h->delegate) continue;
        if (!h->delegate->onTouchBegan(active->touch.get())) continue;
        if (!h->delegate) continue; // destroyed by its own handler
        active->claimers.push_back(h);
        // A swallowing handler that claims the touch hides it from the handlers after it.
        if (h->swallows) break;
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::touchMove(int id, Vec2 location) {
    if (!enabled_) return;
    auto found = touchById_.find(id);
    if (found == touchById_.end()) return;
    std::shared_ptr<Active> active = *found->second; // alive even if a receiver ends the touch
    active->touch->moveTo(location);
    ++dispatching_;
    // By index: a receiver that ends this touch empties the claimers and stops the loop.
    for (std::size_t i = 0; i < active->claimers.size(); ++i) {
        std::shared_ptr<Handler> h = active->claimers[i];
        if (h->delegate) h->delegate->onTouchMoved(active->touch.get());
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::touchUp(int id, Vec2 location) {
    if (enabled_) finish(id, location, false);
}

// Works while disabled too, so touches already claimed can still be closed.
void TouchDispatcher::touchCancel(int id, Vec2 location) { finish(id, location, true); }

// finish takes the touch out of the list before it calls receivers, so each round removes the
// front entry.
void TouchDispatcher::cancelAll() {
    while (!touches_.empty()) {
        RefPtr<Touch> t = touches_.front()->touch;
        finish(t->getID(), t->getLocation(), true);
    }
}

void TouchDispatcher::finish(int id, Vec2 location, bool cancelled) {
    auto found = touchById_.find(id);
    if (found == touchById_.end()) return;
    std::shared_ptr<Active> active = *found->second;
    // The touch is forgotten before the callbacks: a receiver that ends the same id again then
    // finds nothing. The list goes first, as its position is read from the map entry.
    touches_.erase(found->second);
    touchById_.erase(found);
    active->touch->moveTo(location);
    std::vector<std::shared_ptr<Handler>> claimers;
    // Emptying the shared claimers also stops a touchMove loop still running for this touch.
    claimers.swap(active->claimers);
    ++dispatching_;
    for (const std::shared_ptr<Handler>& h : claimers) {
        TouchDelegate* d = h->delegate;
        if (!d) continue;
        if (cancelled) {
            d->onTouchCancelled(active->touch.get());
        } else {
            d->onTouchEnded(active->touch.get());
        }
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

AccelerometerDelegate::~AccelerometerDelegate() {
    if (!Director::isAlive()) return;
    Accelerometer& a = Director::getInstance().getAccelerometer();
    // Another delegate may have taken over since; only its own registration is cleared.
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

// Only the receiver added last gets the back key; adding one again does not move it to the end.
void KeypadDispatcher::dispatchBack() {
    if (!delegates_.empty()) delegates_.back()->keyBackClicked();
}

} // namespace engine

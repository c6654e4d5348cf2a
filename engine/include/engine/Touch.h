#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// One finger. Locations are design points, origin at the lower left, y up.
class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

// A receiver of targeted touches. Returning true from onTouchBegan claims the touch: its moves,
// end and cancel then come to this receiver.
class TouchDelegate {
public:
    virtual ~TouchDelegate();
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

// Targeted touch dispatch: lower priority served first, equal priorities in registration order; a
// claimed and swallowed touch-down reaches nobody after it. Registering or unregistering during a
// dispatch takes effect after it.
class TouchDispatcher {
public:
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // A receiver that is being destroyed: never called again.
    void forget(TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;
    void setDispatchEnabled(bool enabled) { enabled_ = enabled; }
    bool isDispatchEnabled() const { return enabled_; }

    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    void touchCancel(int id, Vec2 location);
    // Ends every touch in progress with a cancel (used when the screen changes).
    void cancelAll();

private:
    // A registration. Touches hold their claimers through it, so a receiver that is removed or
    // destroyed (delegate cleared) loses its claims at once, even if it registers again.
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    // A touch in progress with its claimers in handler order (the handler list only ever grows or
    // shrinks around existing entries, so the order of claim is the order of service).
    struct Active {
        RefPtr<Touch> touch;
        std::vector<std::shared_ptr<Handler>> claimers;
    };
    using ActiveList = std::list<std::shared_ptr<Active>>;
    struct Pending {
        bool add;
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    void finish(int id, Vec2 location, bool cancelled);
    void applyPending();
    Handler* findHandler(const TouchDelegate* delegate);

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::vector<Pending> pending_;
    ActiveList touches_; // in order of touch-down, for cancelAll
    std::unordered_map<int, ActiveList::iterator> touchById_;
    int dispatching_ = 0;
    bool enabled_ = true;
};

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate();
    virtual void didAccelerate(const Acceleration& sample) = 0;
};

// One receiver of accelerometer samples at a time: the last one set gets them.
class Accelerometer {
public:
    void setDelegate(AccelerometerDelegate* delegate) { delegate_ = delegate; }
    AccelerometerDelegate* getDelegate() const { return delegate_; }
    // The requested sampling interval in seconds; the platform decides the real rate.
    void setInterval(double seconds) { interval_ = seconds; }
    double getInterval() const { return interval_; }
    void deliver(const Acceleration& sample);

private:
    AccelerometerDelegate* delegate_ = nullptr;
    double interval_ = 0;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
};

// Back-key receivers; the most recently added one is served.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void dispatchBack();
    bool empty() const { return delegates_.empty(); }

private:
    std::vector<KeypadDelegate*> delegates_;
};

} // namespace engine

/*
 * Registers three observers with the shared notification center and compares the order in which
 * posts reach them with a list of expected names. Posts are delivered synchronously, so the list
 * can be read as soon as a post returns. Callbacks may change registrations or post again while a
 * delivery is running, and the later cases pin down who is still called then.
 */
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

// Handling a notification appends the observer's name to calls, with "+object" if the post carried
// one, and then runs onCall, through which a test can act in the middle of a delivery.
class Observer : public Ref {
public:
    explicit Observer(std::string name) : name_(std::move(name)) {}
    std::function<void()> onCall;
    void handle(Ref* object) {
        calls.push_back(name_ + (object ? "+object" : ""));
        if (onCall) onCall();
    }

private:
    std::string name_;
};

struct NotificationCenterTest : ::testing::Test {
    NotificationCenter& center = NotificationCenter::getInstance();
    Observer a{"a"}, b{"b"}, c{"c"};
    Ref senderX, senderY;
    void SetUp() override { calls.clear(); }
    // The observers are fixture members and the center is a singleton, so registrations left
    // behind would point at destroyed objects in the next test.
    void TearDown() override {
        for (Ref* r : {static_cast<Ref*>(&a), static_cast<Ref*>(&b), static_cast<Ref*>(&c)})
            center.removeAllObservers(r);
        EXPECT_EQ(center.getObserverCount(), 0u);
    }
    void observe(Observer& o, const std::string& name, Ref* sender = nullptr) {
        center.addObserver(&o, ENGINE_CALLFUNCO(Observer::handle), name, sender);
    }
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderFilterInRegistrationOrder) {
    observe(a, "event_come_to_foreground");
    // With a sender given, b hears only posts that carry senderX; a, without one, hears them all.
    observe(b, "event_come_to_foreground", &senderX);
    observe(c, "other");
    observe(a, "event_come_to_foreground"); // the same target and name again: ignored
    int countBefore = a.getReferenceCount();

    struct Case {
        const char* name;
        Ref* object;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"event_come_to_foreground", nullptr, {"a"}},
        {"event_come_to_foreground", &senderX, {"a+object", "b+object"}},
        {"event_come_to_foreground", &senderY, {"a+object"}},
        {"other", nullptr, {"c"}},
        {"nobody", nullptr, {}},
    };
    for (const auto& cs : cases) {
        calls.clear();
        center.postNotification(cs.name, cs.object);
        EXPECT_EQ(calls, cs.expected) << cs.name;
    }
    EXPECT_EQ(a.getReferenceCount(), countBefore) << "observers are not retained";

    center.removeObserver(&a, "event_come_to_foreground");
    calls.clear();
    center.postNotification("event_come_to_foreground", &senderX);
    EXPECT_EQ(calls, std::vector<std::string>{"b+object"});
}

TEST_F(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    observe(a, "tick");
    observe(b, "tick");
    // The delivery goes to a, passes over b, which a has just removed, and ends with c. The new
    // registration of a must not bring a second call in the same round.
    observe(c, "tick");
    // a removes b (not yet called) and itself, then signs up again; c removes itself.
    a.onCall = [&] {
        center.removeObserver(&b, "tick");
        center.removeAllObservers(&a);
        observe(a, "tick"); // joins from the next post on
    };
    c.onCall = [&] { center.removeAllObservers(&c); };
    center.postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

    a.onCall = nullptr;
    calls.clear();
    center.postNotification("tick");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    // Only the registration that a made during the first post is left.
    EXPECT_EQ(center.getObserverCount(), 1u);
}

TEST_F(NotificationCenterTest, NestedPostsReachTheirOwnObservers) {
    observe(a, "outer");
    observe(b, "inner");
    // The outer post reaches a, whose inner post reaches b before b is removed. The second inner
    // post then finds nobody, so b appears once.
    a.onCall = [&] {
        center.postNotification("inner");
        center.removeObserver(&b, "inner");
    };
    center.postNotification("outer");
    center.postNotification("inner");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

} // namespace

// Multicast events and their RAII subscriptions.
#include <optional>

#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/Events.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Checks who receives an event as subscriptions end, move, or change in the middle of a call. A
// subscription and its event may each be destroyed first, and the survivor must cope. Handlers
// append to a list or raise a counter, so both missing and surplus calls show.
TEST(Events, SubscriptionEndsWithItsOwner) {
    Event<int> ev;
    std::vector<int> got;
    {
        Subscription s = ev.Subscribe([&](int v) { got.push_back(v); });
        EXPECT_TRUE(s.Connected());
        ev.Invoke(1);
        // The connection moves along with the object: 2 still arrives, and once only.
        Subscription moved = std::move(s);
        EXPECT_FALSE(s.Connected());
        ev.Invoke(2);
    }
    ev.Invoke(3);
    EXPECT_THAT(got, ElementsAre(1, 2));
    EXPECT_EQ(ev.Count(), 0u);
}

TEST(Events, UnsubscribingAndSubscribingDuringInvoke) {
    Event<> ev;
    std::vector<std::string> got;
    Subscription a, b, c, late;
    // In the first round a drops b and adds late, then c runs and drops itself, giving a, c. A
    // handler added during a call waits for the next one, which gives a, late.
    a = ev.Subscribe([&] {
        got.push_back("a");
        b.Reset();  // removes a later handler before it runs
        if (!late.Connected()) late = ev.Subscribe([&] { got.push_back("late"); });
    });
    b = ev.Subscribe([&] { got.push_back("b"); });
    c = ev.Subscribe([&] {
        got.push_back("c");
        c.Reset();  // removes itself while running
    });
    ev.Invoke();
    EXPECT_THAT(got, ElementsAre("a", "c"));
    got.clear();
    ev.Invoke();
    EXPECT_THAT(got, ElementsAre("a", "late"));
}

TEST(Events, SubscriptionOutlivingTheEventAndEventDestroyedDuringInvoke) {
    Subscription s;
    {
        Event<int> ev;
        s = ev.Subscribe([](int) {});
    }
    EXPECT_FALSE(s.Connected());
    s.Reset();  // no crash

    auto ev = std::make_unique<Event<>>();
    int calls = 0;
    Subscription first = ev->Subscribe([&] {
        ++calls;
        // Destroys the event while its own Invoke is running; the second handler must then be
        // skipped, leaving calls at 1.
        ev.reset();
    });
    Subscription second = ev->Subscribe([&] { ++calls; });
    ev->Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Events, ClearDisconnectsEveryone) {
    Event<int> ev;
    int n = 0;
    SubscriptionBag bag;
    bag.Add(ev.Subscribe([&](int) { ++n; }));
    bag += ev.Subscribe([&](int) { ++n; });
    ev.Invoke(0);
    ev.Clear();
    ev.Invoke(0);
    // Two handlers ran once each before Clear, none after it.
    EXPECT_EQ(n, 2);
}

struct Listener : Component {
    // Outlives every component, so a handler left behind would keep a dangling this.
    static inline Event<int> OnScore;  // class-wide
    SubscriptionBag subs;
    int total = 0;
    void Awake() override {
        subs.Add(OnScore.Subscribe([this](int v) { total += v; }));
    }
};

class ComponentEvents : public enginetest::EngineTest {};

TEST_F(ComponentEvents, DestroyedComponentNoLongerReceives) {
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    Listener::OnScore.Invoke(5);
    EXPECT_EQ(a->total + b->total, 10);
    Destroy(a->gameObject());
    // Lets a frame pass so that the destroyed object is gone before handlers are counted.
    E().Step();
    EXPECT_EQ(Listener::OnScore.Count(), 1u);
    Listener::OnScore.Invoke(1);  // would touch freed memory if the bag had not unsubscribed
    // b has 5 + 1; a is no longer read, as it has been destroyed.
    EXPECT_EQ(b->total, 6);
}

}  // namespace

// Shared game events and their listener handles: registration, removal and
// the by-index walk of Invoke when listeners change mid-walk.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/GameEvent.h"
#include "core/GameEventListener.h"

using namespace Game::Events;

namespace {

// Checks shared game events by the order in which their listeners run. Recorder and small lambdas
// append to a string, so one comparison shows who was called, how often and in which order. The
// early tests call events directly; the middle ones let a listener change the list, or delete the
// event, while Invoke is still walking it. The last ones go through GameEventListener handles,
// which may refer to no event or outlive the one they had.
struct Recorder {
    std::string calls;
    void OnA() { calls += 'A'; }
    void OnB() { calls += 'B'; }
    void OnInt(int32_t v) { calls += std::to_string(v); }
};

TEST(GameEvent, InvokeWithoutListenersDoesNothing) {
    GameEvent e;
    e.Invoke();
    IntEvent ie;
    ie.Invoke(3);
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(GameEvent, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    Recorder r;
    GameEvent e("vehiclePay");
    e.AddListener({&r, &Recorder::OnA});
    e.AddListener({&r, &Recorder::OnB});
    e.AddListener({&r, &Recorder::OnA});
    e.Invoke();
    EXPECT_EQ(r.calls, "ABA");

    // Removes the first matching entry only; an unknown callback is ignored.
    e.RemoveListener({&r, &Recorder::OnA});
    // Same kind of callback on a different object: a match needs both the object and the method,
    // so r's OnB stays registered.
    Recorder other;
    e.RemoveListener({&other, &Recorder::OnB});
    r.calls.clear();
    e.Invoke();
    EXPECT_EQ(r.calls, "BA");
}

TEST(GameEvent, LambdaCallbacksAreRemovedThroughTheirCopy) {
    int count = 0;
    GameEvent e;
    GameEvent::Listener cb = [&] { ++count; };
    e.AddListener(cb);
    e.RemoveListener([&] { ++count; });  // a different lambda: not registered
    e.Invoke();
    e.RemoveListener(cb);
    e.Invoke();
    EXPECT_EQ(count, 1);
}

// Listeners A, B, C, where A changes the list during the walk.
TEST(GameEvent, InvokeWalksByIndexWhileTheListChanges) {
    struct Case {
        const char* what;
        const char* expected;
    };
    const Case cases[] = {
        {"A removes itself: B moves into index 0 and is skipped", "AC"},
        {"A removes C, ahead of the walk", "AB"},
        {"A adds D: called in the same walk", "ABCD"},
        {"A clears the list", "A"},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        std::string calls;
        GameEvent e;
        // Declared before they are assigned because a's body names a itself as well as b, c and d.
        // All are captured by reference; only k is copied.
        GameEvent::Listener a, b, c, d;
        b = [&] { calls += 'B'; };
        c = [&] { calls += 'C'; };
        d = [&] { calls += 'D'; };
        a = [&, k] {
            calls += 'A';
            if (k == 0) e.RemoveListener(a);
            if (k == 1) e.RemoveListener(c);
            // D lands at index 3, behind the three entries the walk began with, so Invoke has to
            // notice that the list has grown.
            if (k == 2) e.AddListener(d);
            // With all three gone the list is empty when the walk reaches index 1, so it ends
            // after A.
            if (k == 3) {
                e.RemoveListener(c);
                e.RemoveListener(b);
                e.RemoveListener(a);
            }
        };
        e.AddListener(a);
        e.AddListener(b);
        e.AddListener(c);
        e.Invoke();
        EXPECT_EQ(calls, cases[k].expected);
    }
}

// Here the removed entry lies behind the walk. B runs at index 1 and removes A, which leaves B, C,
// D; the next index, 2, holds D.
TEST(GameEvent, RemovingAnEarlierEntrySkipsTheNextOne) {
    std::string calls;
    GameEvent e;
    GameEvent::Listener a = [&] { calls += 'A'; };
    GameEvent::Listener b = [&] {
        calls += 'B';
        e.RemoveListener(a);
    };
    GameEvent::Listener c = [&] { calls += 'C'; };
    GameEvent::Listener d = [&] { calls += 'D'; };
    for (auto* l : {&a, &b, &c, &d}) e.AddListener(*l);
    e.Invoke();
    EXPECT_EQ(calls, "ABD");  // C slid into B's index and was passed over
}

TEST(GameEvent, ListenerMayDestroyTheEvent) {
    auto e = std::make_unique<GameEvent>();
    int after = 0;
    // reset() sets e to null and then deletes the event while its Invoke is still on the stack.
    // Invoke must touch no member of the event once this callback returns, and the second listener
    // is not reached.
    e->AddListener([&] { e.reset(); });
    e->AddListener([&] { ++after; });
    e->Invoke();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(GameEvent, TypedEventsPassTheirArgument) {
    Recorder r;
    IntEvent ie;
    ie.AddListener({&r, &Recorder::OnInt});
    ie.Invoke(7);
    // Appended straight behind the 7, so the expected "7-2" is two numbers, 7 and -2.
    ie.Invoke(-2);
    EXPECT_EQ(r.calls, "7-2");

    std::string got;
    GameNestedStringEvent se;
    se.AddListener([&](std::string s) { got += s; });
    se.Invoke("paid");
    EXPECT_EQ(got, "paid");

    float sum = 0;
    FloatEvent fe;
    fe.AddListener([&](float f) { sum += f; });
    fe.Invoke(1.5f);
    EXPECT_FLOAT_EQ(sum, 1.5f);
}

TEST(GameEventListener, EmptyHandleIgnoresBindAndUnbind) {
    Recorder r;
    GameEventListener none;
    EXPECT_TRUE(none.empty());
    none.Bind({&r, &Recorder::OnA});
    none.Unbind({&r, &Recorder::OnA});
    GameNestedIntEventListener noneInt;
    EXPECT_TRUE(noneInt.empty());
    noneInt.Bind({&r, &Recorder::OnInt});
    EXPECT_EQ(r.calls, "");
}

TEST(GameEventListener, BindsAndUnbindsOnTheReferencedEvent) {
    Recorder r;
    GameEvent e;
    GameEventListener l(&e);
    EXPECT_FALSE(l.empty());
    l.Bind({&r, &Recorder::OnA});
    e.Invoke();
    l.Unbind({&r, &Recorder::OnA});
    e.Invoke();
    EXPECT_EQ(r.calls, "A");

    IntEvent ie;
    GameNestedIntEventListener il(&ie);
    il.Bind({&r, &Recorder::OnInt});
    ie.Invoke(4);
    // The string still holds the A from the first half, and the int listener adds its 4 to it.
    EXPECT_EQ(r.calls, "A4");
}

TEST(GameEventListener, EventDestroyedFirstReadsAsNone) {
    Recorder r;
    GameEventListener l;
    {
        // The inner scope ends the event's life while the handle l lives on.
        GameEvent e;
        l.gameEvent = &e;
        EXPECT_FALSE(l.empty());
    }
    EXPECT_TRUE(l.empty());
    l.Bind({&r, &Recorder::OnA});  // must not touch the dead event
}

}  // namespace

// Observable values and the linked queue.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LinkedQueue.h"
#include "core/ListenableProperty.h"

using Game::Helpers::LinkedQueue;
using Game::Utils::ListenableProperty;

namespace {

// Of the four assignments, only 5 to 6 and 6 to -1 change the value, so just those two are seen.
TEST(ListenableProperty, NotifiesOnlyOnChangeWithTheNewValue) {
    std::vector<int> seen;
    ListenableProperty<int> p(5, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(p.value(), 5);  // construction does not notify
    p = 5;
    p = 6;
    p = 6;
    p.SetValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{6, -1}));
    const int asInt = p;
    EXPECT_EQ(asInt, -1);
}

TEST(ListenableProperty, AddRemoveAndRemoveAll) {
    std::string calls;
    ListenableProperty<std::string> p("a");
    // The listeners are named so that the same one can be handed to RemoveListener later.
    ListenableProperty<std::string>::Listener x = [&](std::string v) { calls += "x" + v; };
    ListenableProperty<std::string>::Listener y = [&](std::string v) { calls += "y" + v; };
    p.AddListener(x);
    p.AddListener(y);
    p.AddListener(x);
    p = "b";
    EXPECT_EQ(calls, "xbybxb");
    p.RemoveListener(x);  // one registration, the latest
    calls.clear();
    p = "c";
    // Removing the latest x leaves x, y; removing the first would have left y, x and given "ycxc".
    EXPECT_EQ(calls, "xcyc");
    p.RemoveAllListeners();
    calls.clear();
    p = "d";
    EXPECT_EQ(calls, "");
    EXPECT_EQ(p.value(), "d");
}

TEST(ListenableProperty, ListenerChangesApplyFromTheNextNotification) {
    int late = 0;
    ListenableProperty<int> p(0);
    ListenableProperty<int>::Listener lateOne = [&](int) { ++late; };
    ListenableProperty<int>::Listener adder = [&](int) { p.AddListener(lateOne); };
    p.AddListener(adder);
    p = 1;
    EXPECT_EQ(late, 0);
    // The adder ran once, so lateOne is registered once; taking the adder out stops further copies
    // from being added.
    p.RemoveListener(adder);
    p = 2;
    EXPECT_EQ(late, 1);
}

// Copies the items front to back by iterating, so the queue keeps its contents.
std::vector<int> Items(const LinkedQueue<int>& q) { return {q.begin(), q.end()}; }

TEST(LinkedQueue, FifoWithRemovalFromTheMiddle) {
    LinkedQueue<int> q;
    for (int i : {1, 2, 3}) q.Enqueue(i);
    // Dequeuing 1 and then 3 afterwards shows that the neighbours of the removed item were joined
    // up.
    q.RemoveAt(1);
    EXPECT_EQ(q.Count(), 2u);
    EXPECT_EQ(q.Dequeue(), 1);
    EXPECT_EQ(q.Dequeue(), 3);
    EXPECT_EQ(q.Count(), 0u);

    for (int i : {4, 5, 6, 5}) q.Enqueue(i);
    EXPECT_EQ(q.Peek(), 4);
    // Only the first 5 goes; the one at the end stays.
    EXPECT_TRUE(q.Remove(5));
    EXPECT_FALSE(q.Remove(9));
    EXPECT_EQ(Items(q), (std::vector<int>{4, 6, 5}));
}

TEST(LinkedQueue, RemoveAtRemovesTheFirstEqualItem) {
    LinkedQueue<int> q;
    for (int i : {7, 8, 7, 9}) q.Enqueue(i);
    q.RemoveAt(2);  // the 7 at index 2 matches the one at index 0 first
    // Removal strictly by position would have left 7, 8, 9 instead.
    EXPECT_EQ(Items(q), (std::vector<int>{8, 7, 9}));
}

TEST(LinkedQueue, EmptyAndOutOfRangeAccessThrows) {
    LinkedQueue<int> q;
    EXPECT_THROW(q.Dequeue(), std::out_of_range);
    EXPECT_THROW(q.Peek(), std::out_of_range);
    q.Enqueue(1);
    // With one item the only valid index is 0, and the failed call must leave that item in place.
    EXPECT_THROW(q.RemoveAt(1), std::out_of_range);
    EXPECT_EQ(q.Count(), 1u);
}

}  // namespace

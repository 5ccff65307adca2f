// Routines: waits on each clock, nesting, ownership and cancellation.
#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Runs small coroutines on a component and steps the engine by hand, so the frame in which a
// routine resumes is exact. The routines are free functions that note their progress through
// pointers to a log, counter or flag owned by the test, which must outlive them. StartCoroutine
// ties a routine to its component and returns a handle that tells whether it still runs. The tests
// then compare the notes with the expected order, or count live frames to see that stopped
// routines were freed.
class Routines : public enginetest::EngineTest {
protected:
    Component* Owner() {
        auto* c = GameObject::Create("owner")->AddComponent<Component>();
        return c;
    }
    std::vector<std::string> log;
};

// Counts how many of its frames are alive, to prove stopped routines free them.
struct FrameGuard {
    // Shared by all routines that hold a guard. The guard is a local of the coroutine, so its
    // destructor runs when the body ends or when a suspended frame is destroyed, and a leaked
    // frame leaves the count above zero.
    static inline int alive = 0;
    FrameGuard() { ++alive; }
    ~FrameGuard() { --alive; }
};

Routine Ticker(std::vector<std::string>* out, int n) {
    FrameGuard g;
    for (int i = 0; i < n; ++i) {
        out->push_back("tick" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
    }
    out->push_back("done");
}

TEST_F(Routines, RunsToFirstWaitAtOnceThenOncePerFrame) {
    auto* c = Owner();
    // The body runs inside this call up to its first wait, which is why tick0 carries frame 0
    // before any step.
    RoutineHandle h = c->StartCoroutine(Ticker(&log, 3));
    EXPECT_THAT(log, ElementsAre("tick0@0"));
    // Frames 1 and 2 give tick1 and tick2. Frame 3 only resumes the last wait, leaves the loop and
    // writes "done".
    E().StepFrames(3);
    EXPECT_THAT(log, ElementsAre("tick0@0", "tick1@1", "tick2@2", "done"));
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(FrameGuard::alive, 0);
}

Routine WaitScaled(bool* done, float s) {
    co_await WaitSeconds{s};
    *done = true;
}
Routine WaitReal(bool* done, float s) {
    co_await WaitRealSeconds{s};
    *done = true;
}

TEST_F(Routines, ScaledWaitsStopWithTimeScaleZeroRealWaitsDoNot) {
    auto* c = Owner();
    bool scaled = false, real = false;
    c->StartCoroutine(WaitScaled(&scaled, 1.0f));
    c->StartCoroutine(WaitReal(&real, 1.0f));
    Time::SetTimeScale(0);
    // 59 frames of 1/60 s are about 0.98 s, just short of the wait, and two more make about 1.02
    // s. Staying a frame away from the exact second keeps rounding in the summed time from
    // deciding the result.
    E().StepFrames(59);
    EXPECT_FALSE(real);
    E().StepFrames(2);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    // The scaled clock has stood still so far, so the whole second is still to come. At scale 2 a
    // frame adds 2/60 s: 29 frames give about 0.97 s and 31 give about 1.03 s.
    Time::SetTimeScale(2);
    E().StepFrames(29);
    EXPECT_FALSE(scaled);
    E().StepFrames(2);
    EXPECT_TRUE(scaled);
}

Routine Conditions(std::vector<std::string>* out, int* counter) {
    // The counter rises by one per frame, so a condition polled each frame is caught at exactly 3,
    // and the next one at exactly 5. A skipped poll would log a higher number.
    co_await WaitUntil{[counter] { return *counter >= 3; }};
    out->push_back("until@" + std::to_string(*counter));
    co_await WaitWhile{[counter] { return *counter < 5; }};
    out->push_back("while@" + std::to_string(*counter));
}

TEST_F(Routines, WaitUntilAndWhilePollEachFrame) {
    struct Counter : Component {
        int* n = nullptr;
        void Update() override { ++*n; }
    };
    int n = 0;
    auto* counter = GameObject::Create("c")->AddComponent<Counter>();
    // Must be set before the first step, because Update dereferences it without a check.
    counter->n = &n;
    counter->StartCoroutine(Conditions(&log, &n));
    E().StepFrames(10);
    EXPECT_THAT(log, ElementsAre("until@3", "while@5"));
}

Routine Inner(std::vector<std::string>* out) {
    out->push_back("inner start");
    co_await NextFrame{};
    out->push_back("inner end");
}
Routine Outer(std::vector<std::string>* out) {
    out->push_back("outer start");
    // Awaiting a routine runs it at once up to its own wait. When it ends, the caller goes on in
    // that same frame.
    co_await Inner(out);
    out->push_back("outer after inner@" + std::to_string(Time::frameCount()));
    co_await Inner(out);
    out->push_back("outer end");
}

TEST_F(Routines, NestedRoutineResumesCallerWhenItEnds) {
    auto* c = Owner();
    c->StartCoroutine(Outer(&log));
    EXPECT_THAT(log, ElementsAre("outer start", "inner start"));
    // Frame 1 ends the first inner routine, resumes the outer one and starts the second inner one.
    // Frame 2 ends that and the outer one, so the third frame must add nothing.
    E().StepFrames(3);
    EXPECT_THAT(log, ElementsAre("outer start", "inner start", "inner end", "outer after inner@1", "inner start",
                                 "inner end", "outer end"));
}

// One way of stopping a routine. Most cases leave out resumesAfter and get 0, meaning the routine
// must not run again once the action returns.
struct Cancel {
    const char* name;
    std::function<void(Component*, RoutineHandle&)> action;
    int resumesAfter = 0;  // a deferred destroy lets the current frame finish
};

class RoutineCancel : public enginetest::EngineTest, public ::testing::WithParamInterface<Cancel> {};

// Never ends by itself, so the guard can only go away if the engine destroys the suspended frame.
Routine Forever(int* resumes) {
    FrameGuard g;
    for (;;) {
        co_await NextFrame{};
        ++*resumes;
    }
}

TEST_P(RoutineCancel, StopsAndFreesTheFrame) {
    auto* c = GameObject::Create("owner")->AddComponent<Component>();
    int resumes = 0;
    RoutineHandle h = c->StartCoroutine(Forever(&resumes));
    E().Step();
    ASSERT_EQ(resumes, 1);
    ASSERT_EQ(FrameGuard::alive, 1);
    GetParam().action(c, h);
    E().StepFrames(3);
    // The 1 is the resume before the action. For Destroy the total is 2, as the first of the three
    // frames still resumes the routine before the object goes.
    EXPECT_EQ(resumes, 1 + GetParam().resumesAfter);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(FrameGuard::alive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineCancel,
    ::testing::Values(Cancel{"Disable", [](Component* c, RoutineHandle&) { c->SetEnabled(false); }},
                      Cancel{"Deactivate", [](Component* c, RoutineHandle&) { c->gameObject()->SetActive(false); }},
                      Cancel{"DestroyComponent", [](Component* c, RoutineHandle&) { Destroy(c); }, 1},
                      Cancel{"DestroyObject", [](Component* c, RoutineHandle&) { Destroy(c->gameObject()); }, 1},
                      Cancel{"DestroyImmediate",
                             [](Component* c, RoutineHandle&) { DestroyImmediate(c->gameObject()); }},
                      Cancel{"Handle", [](Component*, RoutineHandle& h) { h.Stop(); }},
                      Cancel{"StopAll", [](Component* c, RoutineHandle&) { c->StopAllCoroutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

Routine DisablesOwner(Component* self, int* after) {
    co_await NextFrame{};
    self->SetEnabled(false);  // stops this very routine while it runs
    // Still runs although the routine has been stopped: its frame, which holds self and after,
    // must stay alive until the body reaches the next wait. The second increment is never reached,
    // so the count stays 1.
    ++*after;
    co_await NextFrame{};
    ++*after;
}

TEST_F(Routines, RoutineStoppingItselfFinishesItsStepThenDies) {
    auto* c = Owner();
    int after = 0;
    RoutineHandle h = c->StartCoroutine(DisablesOwner(c, &after));
    E().StepFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.Running());
}

Routine Throws(std::vector<std::string>* out) {
    co_await NextFrame{};
    throw std::runtime_error("bad data");
    out->push_back("unreachable");
}
Routine CallsThrower(std::vector<std::string>* out) {
    // The exception ends the whole chain: this caller is not resumed, and the log gets one error
    // for the chain, not one per level.
    co_await Throws(out);
    out->push_back("caller continued");
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    std::vector<std::string> errors;
    // The fixture has a member called log too, but a name before :: is looked up only among
    // namespaces and types, so this reaches engine::log.
    auto sink = log::AddSink([&](log::Level l, std::string_view m) {
        if (l == log::Level::Error) errors.emplace_back(m);
    });
    auto* c = Owner();
    RoutineHandle bad = c->StartCoroutine(CallsThrower(&log));
    // Started after the failing routine, so an exception that escaped into the engine's step could
    // be noticed here. With five waits it is still running after two frames.
    RoutineHandle good = c->StartCoroutine(Ticker(&log, 5));
    E().StepFrames(2);
    log::RemoveSink(sink);
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(good.Running());
    EXPECT_EQ(std::count(log.begin(), log.end(), "caller continued"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad data"), std::string::npos);
}

Routine EndOfFrameProbe(std::vector<std::string>* out) {
    co_await EndOfFrame{};
    out->push_back("eof");
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    struct Starter : Component {
        std::vector<std::string>* out = nullptr;
        void Update() override {
            // The first step is frame 1, so the routine starts once, in the middle of Update, and
            // then has to wait past LateUpdate of that frame.
            if (Time::frameCount() == 1) StartCoroutine(EndOfFrameProbe(out));
            out->push_back("update");
        }
        void LateUpdate() override { out->push_back("late"); }
    };
    auto* s = GameObject::Create("s")->AddComponent<Starter>();
    s->out = &log;
    E().Step();
    EXPECT_THAT(log, ElementsAre("update", "late", "eof"));
}

struct Flag : Awaitable {
    bool ready = false;
    bool Ready() override { return ready; }
};
Routine AwaitsFlag(Flag* f, bool* done) {
    // The routine waits on the test's own object, not a copy, so setting ready from outside is
    // seen at the next poll. The flag must live as long as the wait.
    co_await *f;
    *done = true;
}

TEST_F(Routines, CustomAwaitableIsPolledEachFrame) {
    auto* c = Owner();
    Flag f;
    bool done = false;
    c->StartCoroutine(AwaitsFlag(&f, &done));
    E().StepFrames(3);
    EXPECT_FALSE(done);
    f.ready = true;
    E().Step();
    EXPECT_TRUE(done);
}

TEST_F(Routines, RefusedOnInactiveOwner) {
    auto* c = Owner();
    c->gameObject()->SetActive(false);
    RoutineHandle h = c->StartCoroutine(Ticker(&log, 2));
    EXPECT_FALSE(h.Running());
    // An empty log shows that calling Ticker only creates the routine. Its body starts in
    // StartCoroutine, which refuses here.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(Routines, DeterministicClocks) {
    // 120 frames of 1/60 s make 2 s, and the later half second adds 30 frames, giving 2.5 s.
    E().StepFrames(120);
    EXPECT_EQ(Time::frameCount(), 120u);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-4);
    EXPECT_FLOAT_EQ(Time::fixedFrameTime(), 1.0f / 60);
    E().StepFor(0.5f);
    EXPECT_NEAR(Time::time(), 2.5f, 1e-4);
    Time::SetTimeScale(0);
    E().StepFor(0.5f);  // ends even with the game clock stopped
    EXPECT_NEAR(Time::unscaledTime(), 3.0f, 1e-4);
}

}  // namespace

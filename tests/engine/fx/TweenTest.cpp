// Tween timing, loops, kill/complete semantics, delays, target lifetime,
// sequences, punch and shake, additive rotation and the frame-loop hook.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"
#include "engine/fx/TweenManager.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::TweenManager;

namespace {

// Drives tweens and sequences frame by frame and checks values, callbacks and handle state at
// known times. TweenTest feeds TweenManager::Update by hand, while TweenEngineTest lets the
// engine's frame loop do it. All tweens live in that static manager and many hold references to a
// test's locals, so both fixtures empty it before and after a test. Probe is a bare engine object
// that serves as a tween target whose destruction the tests control.
struct Probe : engine::Object {};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Reset(); }
    void TearDown() override { TweenManager::Reset(); }

    // Advances every tween by `seconds` in frames of `dt`.
    static void Run(float seconds, float dt = 0.05f) {
        // Rounds to the nearest whole frame, since a float quotient just under 9 would otherwise
        // lose a frame.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        // The same step goes to the scaled and the unscaled clock, so both kinds of tween advance
        // alike.
        for (int i = 0; i < frames; ++i) TweenManager::Update(dt, dt);
    }

    // The getter and setter hold v by reference, so v must outlive the tween or the tween must be
    // gone first. Linear easing makes expected values plain proportions of the duration.
    Tween FloatTween(float& v, float to, float duration) {
        return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, PlaysToTheEndThenCompletesOnceAndDies) {
    float v = 2;
    int completes = 0, updates = 0;
    Tween t = FloatTween(v, 6, 1).OnComplete([&] { ++completes; }).OnUpdate([&] { ++updates; });
    EXPECT_TRUE(t.IsPlaying());
    Run(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(v, 3);
    Run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(v, 5);
    Run(1.0f, 0.25f);  // overshooting the duration lands exactly on the end
    EXPECT_FLOAT_EQ(v, 6);
    EXPECT_EQ(completes, 1);
    // One frame in the first run, two in the second and one in the third; the three frames left
    // after the end add nothing.
    EXPECT_EQ(updates, 4);  // the last frame reaches the end and stops there
    EXPECT_FALSE(t.IsActive());
    // The handle still reports completion after its tween has died, so IsComplete() and IsActive()
    // are not opposites.
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheValueAndStartValueIsReadWhenItStarts) {
    float v = 0;
    FloatTween(v, 10, 1).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_EQ(v, 0);
    v = 5;  // changed while the tween waits: the tween starts from here
    Run(0.25f);
    Run(0.5f);
    // Half of the way from the late start value: 5 + (10 - 5) * 0.5 = 7.5. A start read at
    // creation would give 5.
    EXPECT_NEAR(v, 7.5f, 1e-4f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 10);
}

TEST_F(TweenTest, DelayLeftoverOfAFrameCountsTowardsTheTween) {
    float v = 0;
    FloatTween(v, 1, 1).SetDelay(0.3f);
    TweenManager::Update(0.5f, 0.5f);
    // The 0.5 s frame spends 0.3 s on the delay and passes the remaining 0.2 s on to the value.
    EXPECT_NEAR(v, 0.2f, 1e-5f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // Times are measured from the start of the tween and must ascend, because the test runs the
    // difference between neighbours.
    std::vector<std::pair<float, float>> samples;  // time, expected value
    int stepCompletes;
    bool completes;
};

TEST_F(TweenTest, LoopTypes) {
    // At 1.25 s restart is a quarter into its second loop, at 2.5, while yoyo is a quarter of the
    // way back, at 7.5. Incremental starts each loop where the last one ended, so 1.5 s gives 15
    // and three loops give 30. The endless case has finished 20 loops by 20.5 s and never
    // completes.
    const LoopCase cases[] = {
        {"restart", 2, LoopType::Restart, {{0.5f, 5}, {1.25f, 2.5f}, {2.0f, 10}}, 2, true},
        {"yoyo", 2, LoopType::Yoyo, {{0.5f, 5}, {1.25f, 7.5f}, {2.0f, 0}}, 2, true},
        {"incremental", 3, LoopType::Incremental, {{0.5f, 5}, {1.5f, 15}, {3.0f, 30}}, 3, true},
        {"forever", -1, LoopType::Restart, {{0.5f, 5}, {10.25f, 2.5f}, {20.5f, 5}}, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tweens capture locals of one pass through this loop, so none may remain when the next
        // pass begins.
        TweenManager::Reset();
        float v = 0;
        int steps = 0, completes = 0;
        Tween t = FloatTween(v, 10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        float now = 0;
        for (const auto& [at, expected] : c.samples) {
            Run(at - now, 0.25f);
            now = at;
            EXPECT_NEAR(v, expected, 1e-4f) << "at " << at;
        }
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(completes, c.completes ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !c.completes);
    }
}

TEST_F(TweenTest, KillAndCompleteSemantics) {
    float v = 0;
    std::vector<std::string> log;
    // Each handle starts from v = 0 and an empty log, so the log checks below cover one tween at a
    // time. The tween is already running when it is returned.
    auto make = [&] {
        v = 0;
        log.clear();
        return FloatTween(v, 10, 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
            log.push_back("kill");
        });
    };

    Tween a = make();
    Run(0.5f);
    a.Kill();
    EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
    EXPECT_FLOAT_EQ(v, 5);  // a plain kill leaves the value where it was
    // Running on shows that the killed tween no longer writes to v.
    Run(1);
    EXPECT_FLOAT_EQ(v, 5);

    Tween b = make();
    Run(0.5f);
    // Kill(true) first jumps to the end value and reports completion, then reports the kill.
    b.Kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FLOAT_EQ(v, 10);

    Tween c = make();
    c.Complete();  // before its first frame: jumps straight to the end
    EXPECT_FLOAT_EQ(v, 10);
    // Auto-kill is on by default, so Complete() also ends in a kill.
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));

    // A dead handle is inert.
    c.SetEase(Ease::OutBack).SetDelay(1).Restart();
    c.Kill();
    EXPECT_FALSE(c.IsPlaying());
    // A default-constructed handle refers to no tween at all, and calls on it must do nothing.
    Tween empty;
    empty.Kill();
    empty.Complete();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, CompleteOnAnEndlessLoopFinishesTheCurrentLoop) {
    float v = 0;
    int completes = 0;
    Tween t = FloatTween(v, 10, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Run(1.5f, 0.25f);  // in the backward half
    t.Complete();
    // At 1.5 s the value is 5 and heading down, so the current loop ends at 0. An endless tween
    // has no last loop, which is why the current one decides the end value.
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenForRestart) {
    float v = 0;
    int completes = 0;
    Tween t = FloatTween(v, 4, 1).SetAutoKill(false).SetDelay(0.5f).OnComplete([&] { ++completes; });
    Run(2);
    // With auto-kill off the finished tween stays registered but idle, so its handle remains
    // usable.
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // Passing false leaves out the 0.5 s delay; with it, v would still be 0 after the next half
    // second.
    t.Restart(false);
    EXPECT_FLOAT_EQ(v, 0);  // back at the start at once
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 2);  // the delay was skipped
    Run(1);
    // Restarting arms OnComplete again, so it fires once per run.
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, PauseAndPlay) {
    float v = 0;
    Tween t = FloatTween(v, 10, 1);
    Run(0.25f, 0.25f);
    t.Pause();
    Run(1, 0.25f);
    // The second spent paused is not made up later: after Play() another 0.25 s leads to 5, not to
    // the end.
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Run(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTest, UnscaledAndPerTweenTimeScale) {
    float scaled = 0, unscaled = 0, fast = 0;
    FloatTween(scaled, 1, 1);
    FloatTween(unscaled, 1, 1).SetUpdate(true);
    FloatTween(fast, 1, 1).SetTimeScale(2);
    // Update takes the scaled step first and the unscaled step second. A zero scaled step freezes
    // ordinary tweens while those with SetUpdate(true) move on.
    TweenManager::Update(0.0f, 0.25f);  // game paused (time scale 0), real time runs
    TweenManager::Update(0.1f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.1f);
    // The unscaled tween collects 0.25 + 0.25, and the fast one doubles the single scaled step:
    // 0.1 * 2 = 0.2.
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_FLOAT_EQ(fast, 0.2f);
}

TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
    auto probe = std::make_unique<Probe>();
    float v = 0;
    int calls = 0;
    // Both callbacks share one counter, so zero proves that neither completion nor kill was
    // reported.
    Tween t = FloatTween(v, 10, 1).SetTarget(probe.get()).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Run(0.5f);
    probe.reset();
    // The manager has to notice the lost target by itself during these updates; nobody calls
    // Kill().
    Run(1);
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfATarget) {
    Probe a, b;
    float x = 0, y = 0;
    FloatTween(x, 1, 1).SetTarget(&a);
    FloatTween(y, 1, 1).SetTarget(&b);
    EXPECT_TRUE(TweenManager::IsTweening(&a));
    // Returns the number of tweens killed, and true makes them finish first, so x jumps to 1
    // without a frame having run.
    EXPECT_EQ(TweenManager::KillTweensOf(&a, true), 1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FALSE(TweenManager::IsTweening(&a));
    EXPECT_TRUE(TweenManager::IsTweening(&b));
}

TEST_F(TweenTest, CallbacksMayKillOrCreateTweens) {
    float v = 0, w = 0;
    // Declared before it is assigned so that the callback can capture the handle by reference and
    // find the finished tween in it when it runs.
    Tween self;
    self = FloatTween(v, 1, 1).OnUpdate([&] {
        self.Kill();  // kills itself from its own callback
        FloatTween(w, 1, 1);
    });
    TweenManager::Update(0.25f, 0.25f);
    EXPECT_FALSE(self.IsActive());
    // Tweens added during an update wait for the next one; otherwise a callback that keeps
    // creating tweens could prolong the same pass.
    EXPECT_EQ(w, 0);  // the new tween starts on the next frame
    TweenManager::Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(w, 0.25f);

    // Clearing everything from inside a callback ends the pass cleanly.
    float x = 0;
    // The second tween has not been visited when the first one's callback empties the manager, so
    // the pass must cope with its list vanishing midway.
    FloatTween(x, 1, 1).OnUpdate([] { TweenManager::Reset(); });
    FloatTween(x, 1, 1);
    TweenManager::Update(0.25f, 0.25f);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, FromRelativeAndVectorAndColourValues) {
    engine::Vec3 p{1, 1, 0};
    Tween::To<engine::Vec3>([&] { return p; }, [&](engine::Vec3 x) { p = x; }, {2, -2, 0}, 1)
        .SetEase(Ease::Linear)
        .SetRelative();
    engine::Color c{1, 0, 0, 1};
    Tween::To<engine::Color>([&] { return c; }, [&](engine::Color x) { c = x; }, {0, 0, 1, 0}, 1)
        .SetEase(Ease::Linear)
        .From(engine::Color{0, 1, 0, 1});
    Run(0.5f, 0.25f);
    // Relative adds the given value to the start, so the end is {3, -1, 0} and halfway is {2, 0,
    // 0}.
    EXPECT_EQ(p, (engine::Vec3{2, 0, 0}));
    // From replaces the start read from c. Halfway from {0, 1, 0, 1} to {0, 0, 1, 0} gives {0,
    // 0.5, 0.5, 0.5}.
    EXPECT_EQ(c, (engine::Color{0, 0.5f, 0.5f, 0.5f}));
}

// The coin display bounce: 0.85, 1.1 then 1, each in 0.1 s.
TEST_F(TweenTest, SequenceChainsStepsFromWhereThePreviousEnded) {
    float s = 1;
    std::vector<std::string> log;
    Sequence seq = Sequence::Create();
    // Each step reads its start when its turn comes, not when it is appended, giving 1 to 0.85 to
    // 1.1 to 1. Starts read up front would all be 1. The callback sits on the border of the first
    // two steps and must see the first one's end value.
    seq.Append(FloatTween(s, 0.85f, 0.1f))
        .Append(FloatTween(s, 1.1f, 0.1f))
        .Append(FloatTween(s, 1.0f, 0.1f))
        .InsertCallback(0.1f, [&] { log.push_back("mid@" + std::to_string(s)); })
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 0.3f);
    const float dt = 0.05f;
    TweenManager::Update(dt, dt);
    EXPECT_NEAR(s, 0.925f, 1e-5f);
    TweenManager::Update(dt, dt);
    EXPECT_NEAR(s, 0.85f, 1e-5f);
    TweenManager::Update(dt, dt);
    // Halfway from 0.85 to 1.1, which shows that the second step began at 0.85.
    EXPECT_NEAR(s, 0.975f, 1e-5f);
    Run(0.2f, dt);
    EXPECT_FLOAT_EQ(s, 1.0f);
    ASSERT_EQ(log.size(), 2u);
    // to_string prints six decimals, so comparing the first eight characters tolerates a small
    // rounding error.
    EXPECT_EQ(log[0].substr(0, 8), "mid@0.85");
    EXPECT_EQ(log[1], "done");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceJoinInsertIntervalAndCallbackTimes) {
    float a = 0, b = 0, c = 0;
    std::vector<std::pair<std::string, float>> calls;
    float now = 0;
    Sequence seq = Sequence::Create();
    // Append places a tween at the current end and Join starts one together with the last appended
    // tween. Insert uses an absolute time, to which the inserted tween's own delay is added: 0.25
    // + 0.25 = 0.5.
    seq.AppendCallback([&] {
           calls.push_back({"start", now});
       })
        .Append(FloatTween(a, 1, 0.5f))
        .Join(FloatTween(b, 1, 0.25f))  // with a
        .AppendInterval(0.5f)           // a ends at 0.5, pause to 1.0
        .AppendCallback([&] {
            calls.push_back({"after pause", now});
        })
        .Insert(0.25f, FloatTween(c, 1, 0.25f).SetDelay(0.25f));  // 0.5..0.75
    // The latest end decides: a ends at 0.5, the pause at 1.0 and c at 0.75.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    // An eighth is exact in binary, so the frame times add up without drift and land on the
    // sequence's borders.
    const float dt = 0.125f;
    for (int i = 0; i < 10; ++i) {
        // The clock moves before the update so that callbacks record the time at the end of the
        // frame in which they fire.
        now += dt;
        TweenManager::Update(dt, dt);
        if (i == 1) {  // t = 0.25
            EXPECT_FLOAT_EQ(a, 0.5f);
            EXPECT_FLOAT_EQ(b, 1.0f);
            EXPECT_FLOAT_EQ(c, 0.0f);
        }
        if (i == 4) {
            EXPECT_FLOAT_EQ(c, 0.5f);  // t = 0.625
        }
    }
    ASSERT_EQ(calls.size(), 2u);
    // A callback at time zero waits for the first update; it does not fire while the sequence is
    // being built.
    EXPECT_FLOAT_EQ(calls[0].second, 0.125f);  // first frame
    EXPECT_FLOAT_EQ(calls[1].second, 1.0f);
}

// The rating stars: scale down and back, then a pause, looping forever.
TEST_F(TweenTest, LoopingSequenceRestartsEachLoopFromTheStart) {
    float s = 1;
    int loops = 0;
    Sequence seq = Sequence::Create();
    // Down takes 0 to 0.1, up takes 0.1 to 0.5, and the interval is appended at the latest end, so
    // one loop lasts 1 s.
    seq.Insert(0, FloatTween(s, 0, 0.1f))
        .Insert(0.1f, FloatTween(s, 1, 0.4f))
        .AppendInterval(0.5f)
        .SetLoops(-1)
        .OnStepComplete([&] { ++loops; });
    Run(0.1f, 0.05f);
    EXPECT_NEAR(s, 0, 1e-5f);
    Run(0.5f, 0.05f);  // t = 0.6: into the pause
    EXPECT_NEAR(s, 1, 1e-5f);
    Run(0.45f, 0.05f);  // t = 1.05: half way down again in the second loop
    // The second loop runs the shrink again from 1, so 0.05 s of its 0.1 s gives 0.5.
    EXPECT_NEAR(s, 0.5f, 1e-4f);
    EXPECT_EQ(loops, 1);
    Run(10, 0.05f);
    // At 11.05 s eleven loops have ended, counting the one before this run.
    EXPECT_EQ(loops, 11);
    EXPECT_TRUE(seq.IsPlaying());
}

// The lever pull: down and back up as a two-loop yoyo.
TEST_F(TweenTest, YoyoSequencePlaysBackwardsAndCallbacksFireBothWays) {
    float y = 1;
    int hits = 0;
    Sequence seq = Sequence::Create();
    // The callback lies at 0.25 s, so the forward loop passes it at 0.25 and the backward loop at
    // 0.75.
    seq.Append(FloatTween(y, -1, 0.5f)).InsertCallback(0.25f, [&] { ++hits; }).SetLoops(2, LoopType::Yoyo);
    Run(0.5f, 0.125f);
    EXPECT_FLOAT_EQ(y, -1);
    Run(0.25f, 0.125f);
    // At 0.75 s the lever is halfway back from -1 to 1.
    EXPECT_FLOAT_EQ(y, 0);
    Run(0.25f, 0.125f);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(hits, 2);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceRefusesRunningTweensAndSkipsDeadTargets) {
    float a = 0, b = 0;
    // This tween has already advanced when it is offered, so the sequence leaves it to the
    // manager.
    Tween running = FloatTween(a, 1, 1);
    Run(0.25f, 0.25f);
    auto gone = std::make_unique<Probe>();
    Sequence seq = Sequence::Create();
    seq.Append(running).Append(FloatTween(b, 1, 0.5f).SetTarget(gone.get()));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);  // only the second one was taken
    // The target dies after the tween was taken but before its step ran. The step changes nothing,
    // yet the sequence still keeps its time and completes.
    gone.reset();
    int done = 0;
    seq.OnComplete([&] { ++done; });
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(a, 1);  // still runs on its own
    EXPECT_EQ(b, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillingASequenceKillsItsTweens) {
    float v = 0;
    // The handle stays valid after the tween moves into a sequence, which lets the test see it die
    // with its owner.
    Tween inner = FloatTween(v, 1, 1);
    Sequence seq = Sequence::Create();
    seq.Append(inner);
    Run(0.5f, 0.25f);
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
    Run(1, 0.25f);
    // The value stays where the kill caught it. An inner tween handed back to the manager would
    // have carried it to 1.
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenTest, PunchReturnsToTheStartAndElasticityLimitsTheBackswing) {
    for (float elasticity : {0.0f, 0.6f, 1.0f}) {
        SCOPED_TRACE(elasticity);
        TweenManager::Reset();
        engine::Vec3 s{1, 1, 1};
        float lowest = 1, highest = 1;
        Tween::Punch<engine::Vec3>([&] { return s; }, [&](engine::Vec3 v) { s = v; }, {0.5f, 0.5f, 0.5f}, 1, 5,
                                   elasticity)
            .OnUpdate([&] {
                lowest = std::min(lowest, s.x);
                highest = std::max(highest, s.x);
            });
        Run(1.2f, 1.0f / 60);
        // The comparison is exact: the last frame has to put back the start value itself, not
        // something close to it.
        EXPECT_EQ(s, (engine::Vec3{1, 1, 1}));
        EXPECT_GT(highest, 1.2f);
        // The swing may not exceed the start plus the punch, 1 + 0.5, and passing 1.2 shows that
        // it is strong enough to notice.
        EXPECT_LE(highest, 1.5f);
        // The dip below the start scales with elasticity, within 60 percent. At 1.0 it must lie
        // between 0.2 and 0.8, and at 0.6 between 0.12 and 0.48. At 0 the value may not fall below
        // the start at all.
        EXPECT_NEAR(1 - lowest, 0.5f * elasticity, 0.5f * elasticity * 0.6f + 1e-6f);
        if (elasticity == 0) {
            EXPECT_EQ(lowest, 1);
        }
    }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthReturnsToStartAndReplaysWithTheSameSeed) {
    auto shake = [&](uint32_t seed) {
        // The shake draws from the engine's shared random generator, so seeding it right before
        // makes the whole trace repeatable.
        engine::Random::Seed(seed);
        float r = 30;
        std::vector<float> trace;
        Tween::Shake([&] { return r; }, [&](float v) { r = v; }, 0.3f, 13, 10, 90, true)
            .SetEase(Ease::InSine)
            .SetLoops(3)
            .OnUpdate([&] { trace.push_back(r); });
        // Three loops of 0.3 s take 0.9 s, so the tween is dead before r and trace, which it
        // captures, go out of scope.
        Run(1, 1.0f / 60);
        EXPECT_EQ(r, 30);
        return trace;
    };
    const auto a = shake(7);
    const auto b = shake(7);
    EXPECT_EQ(a, b);
    float maxDev = 0;
    for (float v : a) maxDev = std::max(maxDev, std::fabs(v - 30));
    // Without a lower bound, a shake that never moved would pass the other checks.
    EXPECT_GT(maxDev, 1);
    EXPECT_LE(maxDev, 13);
}

TEST_F(TweenTest, AdditiveRotationKeepsTurningAcrossLoopsAndAddsToOtherChanges) {
    float rot = 10;
    // Additive mode treats 100 as the amount to add per loop and applies each frame's share to the
    // current value. After 2.5 loops that is 10 + 250 = 260.
    Tween::To<float>([&] { return rot; }, [&](float v) { rot = v; }, 100, 1)
        .SetEase(Ease::Linear)
        .SetAdditive()
        .SetLoops(-1);
    Run(2.5f, 0.25f);
    EXPECT_NEAR(rot, 260, 1e-3f);
    rot += 5;  // someone else turns it too
    Run(0.5f, 0.25f);
    // 260 + 5 + 50 = 315. A tween that wrote absolute values would wipe out the 5.
    EXPECT_NEAR(rot, 315, 1e-3f);
}

// Relies on StartFreshWorld() to clear tweens as well as objects, since this fixture does not
// reset the manager itself.
class TweenEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::StartFreshWorld(); }
    void TearDown() override { engine::Engine::StartFreshWorld(); }
};

TEST_F(TweenEngineTest, RunsInTheTweensPhaseAndIsResetWithTheEngine) {
    auto* go = engine::GameObject::Create("box");
    engine::Transform& tr = go->transform();
    Tween::LocalMoveX(tr, 6, 1).SetEase(Ease::Linear);
    engine::Engine::Get().StepFrames(30);  // half a second at 1/60
    EXPECT_NEAR(tr.localPosition.x, 3, 1e-3f);

    // go and tr belong to the old world and must not be used beyond this point.
    engine::Engine::StartFreshWorld();
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);

    // Tweens made after the reset run again.
    auto* other = engine::GameObject::Create("other");
    Tween::Scale(other->transform(), 3.0f, 0.5f).SetEase(Ease::Linear);
    engine::Engine::Get().StepFrames(30);
    EXPECT_NEAR(other->transform().localScale.y, 3, 1e-4f);
}

TEST_F(TweenEngineTest, TransformTweenStopsWhenItsObjectIsDestroyed) {
    auto* go = engine::GameObject::Create("vehicle");
    int calls = 0;
    // The tween needs 90 frames and its object dies after 10. The 100 frames that follow would be
    // enough to finish it, so a zero count means it was really dropped.
    Tween t = Tween::LocalRotate(go->transform(), 20, 1.5f).OnComplete([&] { ++calls; });
    engine::Engine::Get().StepFrames(10);
    engine::Destroy(go);
    engine::Engine::Get().StepFrames(100);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenEngineTest, PunchScaleAndShakeRotationOnATransformEndWhereTheyStarted) {
    auto* go = engine::GameObject::Create("machine");
    auto& tr = go->transform();
    // A start other than zero tells a return to the start apart from a return to zero.
    tr.localRotation = 4;
    Tween::PunchScale(tr, {1, 1, 1}, 1, 3, 1);
    // The delay is spent once, not per loop, so the shake ends at 0.2 + 10 * 0.3 = 3.2 s, inside
    // the 4 s stepped in total.
    Tween::ShakeRotation(tr, 0.3f, {0, 0, 13}, 10, 90, true).SetDelay(0.2f).SetLoops(10);
    engine::Engine::Get().StepFor(0.5f);
    // At half a second the punch is midway, which proves that it moves the scale before the final
    // check finds it restored.
    EXPECT_NE(tr.localScale, (engine::Vec3{1, 1, 1}));
    engine::Engine::Get().StepFor(3.5f);
    EXPECT_EQ(tr.localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(tr.localRotation, 4);
}

}  // namespace

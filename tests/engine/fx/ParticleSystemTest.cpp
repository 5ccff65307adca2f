// Particle emitter: bursts over cycles, rate emission, lifetime, gravity,
// world-space simulation, determinism and stop/clear.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

using engine::ParticleBurst;
using engine::ParticleSystem;

namespace {

// Checks emission counts and particle motion on one emitter that SetUp makes inert: no awake
// start, no rate, no loop, long lifetimes. Each test switches on just the features it measures,
// then advances time by calling Simulate directly, so frame lengths are exact. The last test steps
// the engine instead, because the awake start happens in the frame loop. totalEmitted() keeps
// growing across runs, while particleCount() covers living particles.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        ps = engine::GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->loop = false;
        ps->duration = 5;
        ps->startLifetime = 10;
    }
    void TearDown() override { engine::Engine::StartFreshWorld(); }

    void Simulate(float seconds, float dt) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient such as 19.999 still gives
        // 20 frames. The simulated time can therefore differ from the request by up to half a
        // frame.
        const int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) ps->Simulate(dt);
    }
    ParticleSystem* ps = nullptr;
};

// A burst lists its start time, particles per cycle, number of cycles and the gap between them.
// {0, 10, 8, 0.05} gives 10 * 8 = 80 particles, the last ten at 7 * 0.05 = 0.35 s.
struct BurstCase {
    const char* name;
    std::vector<ParticleBurst> bursts;
    // Latest cycle over all bursts: the rewarded case ends at 0.25 + 7 * 0.05 = 0.6 s.
    float lastBurstAt;
    uint64_t total;
};

// The money effect: 80 particles over 0.35 s, or 320 over 0.6 s when rewarded,
// whatever the frame length.
TEST_F(ParticleTest, BurstsEmitEveryCycleOnceWhateverTheFrameLength) {
    const BurstCase cases[] = {
        {"plain", {{0, 10, 8, 0.05f}}, 0.35f, 80},
        {"rewarded", {{0, 20, 8, 0.05f}, {0.25f, 20, 8, 0.05f}}, 0.6f, 320},
    };
    for (const auto& c : cases) {
        for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.25f}) {
            SCOPED_TRACE(std::string(c.name) + " dt=" + std::to_string(dt));
            // The same emitter serves all combinations, so particles and playback from the
            // previous one are dropped first.
            ps->Clear();
            ps->Stop();
            ps->SetBursts(c.bursts);
            // Clear() and Stop() do not reset the running total, hence the difference from this
            // value.
            const uint64_t before = ps->totalEmitted();
            ps->Play();
            Simulate(c.lastBurstAt - 0.02f, dt);
            EXPECT_LT(ps->totalEmitted() - before, c.total);
            // The extra second passes the last cycle at any of the frame lengths but stays inside
            // the 5 s duration. A cycle skipped by a long frame, or fired twice, would change the
            // total.
            Simulate(1.0f, dt);
            EXPECT_EQ(ps->totalEmitted() - before, c.total);
        }
    }
}

TEST_F(ParticleTest, LoopingEmitterRepeatsItsBurstsEachCycle) {
    ps->loop = true;
    ps->duration = 1;
    ps->SetBursts({{0, 5, 1, 0}, {0.5f, 1, 2, 0.25f}});
    ps->Play();
    Simulate(3.5f, 0.1f);  // cycles starting at 0, 1, 2, 3
    // Four cycles begin, giving 4 * 5. The second burst fires at 0.5 and 0.75 in the three full
    // cycles, giving 3 * 2, and once more at 3.5; its 3.75 firing is not reached. The total is 27.
    EXPECT_EQ(ps->totalEmitted(), 4u * 5 + 3u * 2 + 1);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleTest, RateEmissionLifetimeAndCap) {
    ps->rateOverTime = 10;
    ps->startLifetime = 0.5f;
    ps->Play();
    Simulate(1, 0.05f);
    EXPECT_EQ(ps->totalEmitted(), 10u);
    EXPECT_EQ(ps->particleCount(), 5u);  // only the last half second is alive
    ps->Stop();
    // Stop() ends emission but lets living particles finish, and half a second is their whole
    // lifetime.
    Simulate(0.5f, 0.05f);
    EXPECT_EQ(ps->totalEmitted(), 10u);
    EXPECT_TRUE(ps->isStopped());

    ps->maxParticles = 3;
    // Emit works on a stopped emitter, yet the cap still holds: 3 of the 10 are created.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3u);
}

TEST_F(ParticleTest, OneShotEmitterStopsPlayingWhenItsLastParticleDies) {
    ps->startLifetime = 0.5f;
    ps->duration = 0.2f;
    ps->SetBursts({{0, 4, 1, 0}});
    ps->Play();
    // Emission ends at 0.2 s, but the four particles live until 0.5 s, so at 0.3 s the emitter
    // still plays without emitting.
    Simulate(0.3f, 0.1f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Simulate(0.3f, 0.1f);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();  // a finished emitter plays again from the start
    Simulate(0.1f, 0.1f);
    // Four from the first run and four from the second.
    EXPECT_EQ(ps->totalEmitted(), 8u);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAndFallWithGravity) {
    // With zero angle and radius the cone shrinks to a single ray along +y from the emitter, which
    // removes randomness from the expected values.
    ps->shape = engine::ParticleShape::Cone;
    ps->angle = 0;
    ps->radius = 0;
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->transform().localPosition = {10, 0, 0};
    ps->Emit(1);
    ps->transform().localPosition = {50, 0, 0};  // the emitter moves on
    ps->Simulate(0.5f);
    const auto& p = ps->particles().at(0);
    EXPECT_NEAR(p.position.x, 10, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f * 0.5f, 1e-4f);
    // Velocity is updated before position: 2 - 4.905 = -2.905, then -2.905 * 0.5 = -1.4525. Moving
    // with the old velocity would give +1 instead.
    EXPECT_NEAR(p.position.y, (2 - 9.81f * 0.5f) * 0.5f, 1e-4f);
}

TEST_F(ParticleTest, ColourAndSizeOverLifetime) {
    ps->startLifetime = 1;
    ps->startColor = engine::Color{1, 1, 1, 1};
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}};
    ps->startSize = 2;
    ps->endSizeMultiplier = 0;
    ps->Emit(1);
    // Half of the one-second life has passed, so green and alpha are halfway from 1 to 0 and size
    // is 2 * 0.5 = 1.
    ps->Simulate(0.5f);
    const auto& p = ps->particles().at(0);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.size, 1, 1e-5f);
}

TEST_F(ParticleTest, SeededRunsEmitIdentically) {
    auto run = [&](uint32_t seed) {
        engine::Random::Seed(seed);
        // Particles live for 10 s, so without clearing, those of the previous run would appear in
        // this trace.
        ps->Clear();
        ps->shape = engine::ParticleShape::Circle;
        // A range makes speed a random draw as well, on top of the circle's random placement.
        ps->startSpeed = {1, 3};
        ps->Emit(20);
        ps->Simulate(0.1f);
        std::vector<float> xs;
        for (const auto& p : ps->particles()) xs.push_back(p.position.x + p.position.y);
        return xs;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST_F(ParticleTest, PlayOnAwakeIsReadOnTheFirstFrameAndChildrenFollow) {
    auto* go = engine::GameObject::Create("parent");
    auto* parent = go->AddComponent<ParticleSystem>();
    auto* child = engine::GameObject::Create("child", go)->AddComponent<ParticleSystem>();
    child->playOnAwake = false;  // set after AddComponent, as templates do
    // The awake flag is read during this step, not in AddComponent. The parent starts by its
    // default, and that start does not carry over to the child.
    engine::Engine::Get().Step();
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    parent->Stop();
    parent->Play();
    // An explicit Play() does reach the child, even though its own awake flag is off.
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(true, true);
    // No frame runs in between, so the stop with both flags takes effect at once.
    EXPECT_TRUE(child->isStopped());
}

}  // namespace

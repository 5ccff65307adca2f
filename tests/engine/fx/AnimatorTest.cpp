// Animator parameters, trigger consumption and the per-frame state function.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/Animator.h"

namespace {

// Exercises the animator's named parameters, its triggers and the function it calls once per
// frame. SetUp puts an Animator on a new object in a fresh world, and the tests set parameters on
// it and read them back. The last test joins the parts: a trigger set from outside is consumed
// inside the state function while the engine steps.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        anim = engine::GameObject::Create("toll")->AddComponent<engine::Animator>();
    }
    void TearDown() override { engine::Engine::StartFreshWorld(); }
    // Belongs to the engine's world, which TearDown replaces, so the pointer is good only during a
    // test.
    engine::Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndUnknownNamesReadAsDefaults) {
    anim->SetFloat("fenceSpeed", 2.5f);
    anim->SetBool("isOpen", true);
    anim->SetInteger("LightIndex", 3);
    EXPECT_EQ(anim->GetFloat("fenceSpeed"), 2.5f);
    EXPECT_TRUE(anim->GetBool("isOpen"));
    EXPECT_EQ(anim->GetInteger("LightIndex"), 3);
    EXPECT_EQ(anim->GetFloat("missing"), 0);
    EXPECT_FALSE(anim->GetBool("missing"));

    std::vector<std::string> warnings;
    auto sink = engine::log::AddSink([&](engine::log::Level l, std::string_view m) {
        if (l == engine::log::Level::Warning) warnings.emplace_back(m);
    });
    anim->SetBool("fenceSpeed", true);  // a float: refused
    // Removed before the reads below, so the count covers the refused SetBool alone, and before
    // the vector the sink writes to goes away.
    engine::log::RemoveSink(sink);
    EXPECT_EQ(anim->GetFloat("fenceSpeed"), 2.5f);
    // A float read as a bool gives the default, not 2.5 converted to true.
    EXPECT_FALSE(anim->GetBool("fenceSpeed"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("fenceSpeed"), std::string::npos);
}

// Lookups compare a quick key of the name before its text; names alike in
// length and at both ends (or differing only in case, or empty) must still
// be told apart.
TEST_F(AnimatorTest, NamesAlikeAtBothEndsAreSeparateParameters) {
    const std::vector<std::string> names = {
        "aaaaaaaaXaaaaaaaa", "aaaaaaaaYaaaaaaaa", "speed", "Speed", "", "a", "ab", "abc", "aXc"};
    // Values start at 1 because a name that is not found reads as 0 and would otherwise pass for
    // the first one. All names are written before any is read, so two that shared a slot would
    // show the later value.
    for (size_t i = 0; i < names.size(); ++i) anim->SetInteger(names[i], static_cast<int>(i) + 1);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(anim->GetInteger(names[i]), static_cast<int>(i) + 1) << names[i];
    // Never set, but alike in length and at both ends to two names that were, so a match on the
    // quick key alone would return 1 or 2 here.
    EXPECT_EQ(anim->GetInteger("aaaaaaaaZaaaaaaaa"), 0);
    EXPECT_EQ(anim->GetInteger("abd"), 0);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheFirstRead) {
    anim->SetTrigger("tap");
    anim->SetTrigger("tap");               // setting twice before a read is still one tap
    EXPECT_TRUE(anim->GetTrigger("tap"));  // looking does not consume
    // The first read returns true and clears the trigger, so the next one finds nothing even
    // though it was set twice.
    EXPECT_TRUE(anim->ConsumeTrigger("tap"));
    EXPECT_FALSE(anim->ConsumeTrigger("tap"));
    anim->SetTrigger("tap");
    anim->ResetTrigger("tap");
    EXPECT_FALSE(anim->ConsumeTrigger("tap"));
}

TEST_F(AnimatorTest, StateFunctionRunsEveryFrameWithScaledTimeAndSeesTriggersOnce) {
    int taps = 0, frames = 0;
    float time = 0;
    // Doubles the time passed to the state function: 2/60 s per frame, or 0.2 s over the six
    // frames.
    anim->speed = 2;
    anim->SetStateFunction([&](engine::Animator& a, float dt) {
        ++frames;
        time += dt;
        if (a.ConsumeTrigger("tap")) ++taps;
    });
    anim->SetTrigger("tap");
    engine::Engine::Get().StepFrames(6);
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(taps, 1);
    EXPECT_NEAR(time, 6 * 2.0f / 60, 1e-5f);
    // A disabled animator no longer calls its state function, so the count stays at 6 through
    // three more frames.
    anim->SetEnabled(false);
    engine::Engine::Get().StepFrames(3);
    EXPECT_EQ(frames, 6);
}

}  // namespace

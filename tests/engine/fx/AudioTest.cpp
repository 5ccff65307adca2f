// Mixer decibel mapping, clip loading, sources on the dummy driver, the
// no-device fallback, and haptics requests.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h"
#include "engine/fx/Haptics.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioMixerGroup;

namespace {

// Exercises mixer, clips, sources and haptics through their process-wide state, which AudioTest
// resets around its tests. The playback tests write small tone files, load them as cached clips
// and hand those to sources, while the mixer tests set decibel values and read back gains. A clip
// can load without a playable chunk when no sound device opens, so expectations about playback
// depend on chunk(). The scratch directory carries the process id to keep parallel test processes
// apart, and is deleted after each test.
std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("tollway_fx_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        AudioMixer::Main().Reset();
        dir = TempDir();
    }
    void TearDown() override {
        // One-shots outlive their sources; they must not sound in the next test.
        Mix_HaltChannel(-1);
        AudioMixer::Main().Reset();
        engine::Engine::StartFreshWorld();
        // The scratch path is the same for all tests in one process, so a clip left in the cache
        // could answer for a file that a later test writes under the same name.
        AudioClip::ClearCache();
        // The error_code overload keeps a failed delete from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

TEST_F(AudioTest, DecibelsMapToGains) {
    // Gain is 10^(dB/20), so -20 gives 0.1 and -6.0206 gives 0.5. From -80 down the gain is
    // exactly zero instead of a tiny remainder, and values above 0 dB amplify: 6.0206 gives 2.
    const struct {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {-80, 0}, {-200, 0}, {6.0206f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        auto& m = AudioMixer::Main();
        ASSERT_TRUE(m.SetFloat("Sfx", c.db));
        EXPECT_NEAR(m.GroupGain(AudioMixerGroup::Sfx), c.gain, 1e-4f);
    }
    // The logarithm of zero has no finite value, so silence maps back to the -80 floor.
    EXPECT_EQ(AudioMixer::GainToDecibels(0), -80);
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
}

TEST_F(AudioTest, ParametersByNameClampAndCombineWithMaster) {
    auto& m = AudioMixer::Main();
    EXPECT_TRUE(m.SetFloat("Music", -120));  // below silence: held at -80
    EXPECT_EQ(m.GetFloat("Music"), -80);
    EXPECT_TRUE(m.SetFloat("Master", -6.0206f));
    EXPECT_TRUE(m.SetFloat("Sfx", -6.0206f));
    // Group and master gains multiply: 0.5 * 0.5 = 0.25. Music sits at the floor, so its product
    // is zero whatever the master is.
    EXPECT_NEAR(m.EffectiveGain(AudioMixerGroup::Sfx), 0.25f, 1e-4f);
    EXPECT_EQ(m.EffectiveGain(AudioMixerGroup::Music), 0);

    // The 123 is a marker: a lookup that fails must leave the caller's variable as it was.
    float out = 123;
    EXPECT_FALSE(m.SetFloat("Voice", 0));
    EXPECT_FALSE(m.GetFloat("Voice", out));
    EXPECT_EQ(out, 123);
    // NaN is refused instead of stored, and the earlier -6.0206 survives.
    EXPECT_FALSE(m.SetFloat("Sfx", std::nanf("")));
    EXPECT_NEAR(m.GetFloat("Sfx"), -6.0206f, 1e-4f);
}

TEST_F(AudioTest, ClipsLoadFromTheContentFolderAndBadFilesAreRefused) {
    const auto wav = (dir / "beep.wav").string();
    ASSERT_TRUE(engine::WriteToneWav(wav, 440, 0.2f));
    { std::ofstream(dir / "notes.wav") << "not a sound"; }

    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so it is removed again before the
    // assertions, any of which may leave the test early.
    auto sink = engine::log::AddSink([&](engine::log::Level l, std::string_view m) {
        if (l == engine::log::Level::Error) errors.emplace_back(m);
    });
    auto clip = AudioClip::Load(wav);
    auto again = AudioClip::Load(wav);
    // The missing file is loaded before the broken one; the checks on errors[0] and errors[1] rely
    // on this order.
    auto missing = AudioClip::Load((dir / "nope.ogg").string());
    auto broken = AudioClip::Load((dir / "notes.wav").string());
    engine::log::RemoveSink(sink);

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, again);  // cached
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(broken, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("nope.ogg"), std::string::npos);
    EXPECT_NE(errors[1].find("notes.wav"), std::string::npos);
    // Without a device there is no decoded chunk to measure, so the length is checked only when
    // one exists.
    if (clip->chunk()) {
        EXPECT_NEAR(clip->length(), 0.2f, 0.01f);
    }
}

TEST_F(AudioTest, SourcePlaysStopsAndStopsWhenDestroyed) {
    const auto wav = (dir / "music.wav").string();
    ASSERT_TRUE(engine::WriteToneWav(wav, 220, 0.5f));
    auto* go = engine::GameObject::Create("speaker");
    auto* src = go->AddComponent<engine::AudioSource>();
    src->clip = AudioClip::Load(wav);
    ASSERT_NE(src->clip, nullptr);
    src->loop = true;
    src->outputGroup = AudioMixerGroup::Music;
    src->Play();
    // Whether the chunk exists tells if a device opened, which lets the same checks hold with and
    // without sound.
    const bool device = src->clip->chunk() != nullptr;
    EXPECT_EQ(src->isPlaying(), device);
    src->SetVolume(0.3f);
    AudioMixer::Main().SetFloat("Music", -40);  // reaches the playing channel; must not disturb it
    EXPECT_EQ(src->isPlaying(), device);
    // A one-shot started just before Stop() must not make the source still count as playing.
    src->PlayOneShot(src->clip, 0.5f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    engine::DestroyImmediate(go);  // stops its sound with it
    // Destroying a source that is playing must leave its clip loadable for others.
    auto other = AudioClip::Load(wav);
    EXPECT_NE(other, nullptr);
}

// Run in a fresh child process so the device can fail to open there.
TEST_F(AudioTest, WithoutASoundDeviceEverythingIsASilentNoOp) {
    // In this style the child runs the test binary afresh and repeats the test up to EXPECT_EXIT,
    // including SetUp and the tone file, instead of inheriting an audio device the parent may
    // already have opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto wav = (dir / "tap.wav").string();
    ASSERT_TRUE(engine::WriteToneWav(wav, 880, 0.1f));
    // Expectations that fail in the child would not reach the parent, so all results are folded
    // into the exit code. The clip must load without a chunk, playing must do nothing, and the
    // load and three play calls together must log exactly one warning.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            int warnings = 0;
            engine::log::AddSink([&](engine::log::Level l, std::string_view) {
                if (l == engine::log::Level::Warning) ++warnings;
            });
            auto clip = AudioClip::Load(wav);
            auto* src = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
            src->clip = clip;
            src->Play();
            src->PlayOneShot(clip);
            src->Play();
            const bool ok = clip && !clip->chunk() && !src->isPlaying() && warnings == 1 &&
                            AudioMixer::Main().SetFloat("Master", -80);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AudioTest, HapticsAnnounceEveryRequestWithItsDuration) {
    // The request count is static and would otherwise include requests made earlier in the
    // process.
    engine::Haptics::Reset();
    std::vector<uint32_t> seen;
    // The handler captures seen by reference; sub is declared after it and so is destroyed first.
    auto sub = engine::Haptics::vibrated.Subscribe([&](uint32_t ms) { seen.push_back(ms); });
    engine::Haptics::Vibrate(engine::HapticStrength::Light);
    engine::Haptics::Vibrate(engine::HapticStrength::Medium);
    engine::Haptics::Vibrate(engine::HapticStrength::Heavy);
    EXPECT_EQ(seen, (std::vector<uint32_t>{20, 40, 80}));
    EXPECT_EQ(engine::Haptics::requestCount(), 3u);
}

}  // namespace

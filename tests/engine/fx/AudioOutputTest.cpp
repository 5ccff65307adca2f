// What the device actually plays, heard through SDL_mixer's post-mix tap on
// the dummy driver: a looping music source on "Music", one-shot effects on
// "Sfx", both under "Master", with the mixer's decibels and the ad mute
// applied to sounds already playing.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioDevice.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioMixerGroup;

namespace {

// Peak of each mixed buffer, recorded on the audio thread.
struct Tap {
    std::mutex m;
    std::vector<int> peaks;

    static void Callback(void* self, Uint8* stream, int len) {
        auto* tap = static_cast<Tap*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        int peak = 0;
        for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        std::lock_guard<std::mutex> lock(tap->m);
        tap->peaks.push_back(peak);
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m);
        return peaks.size();
    }
    // Loudest of the next `buffers` buffers, skipping two that may have been
    // mixed before the latest change reached the channels.
    int Listen(size_t buffers = 3) {
        const size_t from = count() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (count() < from + buffers && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(m);
        if (peaks.size() < from + buffers) return -1;  // the device stopped mixing
        return *std::max_element(peaks.begin() + static_cast<long>(from),
                                 peaks.begin() + static_cast<long>(from + buffers));
    }
};

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        AudioMixer::Main().Reset();
        dir = std::filesystem::temp_directory_path() / ("tollway_fx_out_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);  // one-shots outlive their sources; not into the next test
        Mix_HaltMusic();
        AudioMixer::Main().Reset();
        engine::Engine::StartFreshWorld();
        AudioClip::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::shared_ptr<AudioClip> Tone(const char* name, float hz, float seconds, bool streamed = false) {
        const auto path = (dir / name).string();
        if (!engine::WriteToneWav(path, hz, seconds, 22050, 0.5f)) return nullptr;
        return streamed ? AudioClip::LoadStreamed(path) : AudioClip::Load(path);
    }
    void MusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth(bool streamed);
    engine::AudioSource* Speaker(const char* name, AudioMixerGroup group) {
        auto* src = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        src->outputGroup = group;
        return src;
    }
    std::filesystem::path dir;
    Tap tap;
};

// The game streams its music from the file; both kinds of clip must sound,
// loop and follow the mixer the same way.
void AudioOutputTest::MusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth(bool streamed) {
    auto music = Tone("loop.wav", 220, 0.1f, streamed);
    auto effect = Tone("blip.wav", 880, 0.25f);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(streamed ? static_cast<const void*>(music->stream()) : music->chunk(), nullptr)
        << "the dummy driver opens a device";
    EXPECT_NEAR(music->length(), 0.1f, 0.01f);
    Mix_SetPostMix(&Tap::Callback, &tap);
    EXPECT_EQ(tap.Listen(), 0) << "silence before anything plays";

    auto* musicSource = Speaker("music", AudioMixerGroup::Music);
    musicSource->clip = music;
    musicSource->loop = true;
    musicSource->Play();
    const int full = tap.Listen();
    EXPECT_GT(full, 10000);  // a 0.5 tone near -6 dBFS
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GT(tap.Listen(), 10000) << "still sounding after the clip's length: it loops";
    EXPECT_TRUE(musicSource->isPlaying());

    // The music slider at half: -40 dB. Then -6 dB halves what is heard.
    AudioMixer::Main().SetFloat("Music", -6.0206f);
    EXPECT_NEAR(tap.Listen(), full / 2, full / 10);
    AudioMixer::Main().SetFloat("Music", AudioMixer::kSilentDb);
    EXPECT_EQ(tap.Listen(), 0) << "music off";

    // Effects keep their own group while the music is off.
    auto* sfx = Speaker("sfx", AudioMixerGroup::Sfx);
    sfx->PlayOneShot(effect);
    EXPECT_GT(tap.Listen(), 10000) << "a one-shot is heard on Sfx";
    AudioMixer::Main().SetFloat("Music", 0);

    // An ad takes Master to silence and gives it back; what was playing
    // resumes at its own level.
    AudioMixer::Main().SetFloat("Master", AudioMixer::kSilentDb);
    EXPECT_EQ(tap.Listen(), 0) << "muted for the ad";
    AudioMixer::Main().SetFloat("Master", 0);
    EXPECT_GT(tap.Listen(), 10000) << "sound back after the ad";

    musicSource->Pause();
    EXPECT_FALSE(musicSource->isPlaying());
    musicSource->UnPause();
    EXPECT_TRUE(musicSource->isPlaying());
    musicSource->Stop();
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_EQ(tap.Listen(), 0) << "the effect ran out and the music stopped";
}

TEST_F(AudioOutputTest, MusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth) {
    MusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth(false);
}

TEST_F(AudioOutputTest, StreamedMusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth) {
    MusicLoopsOnMusicEffectsPlayOnSfxAndMasterMutesBoth(true);
}

TEST_F(AudioOutputTest, SfxVolumeReachesOneShotsThatAreAlreadyPlaying) {
    auto effect = Tone("long.wav", 660, 0.8f);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->chunk(), nullptr);
    Mix_SetPostMix(&Tap::Callback, &tap);
    auto* sfx = Speaker("sfx", AudioMixerGroup::Sfx);
    sfx->PlayOneShot(effect);
    const int full = tap.Listen();
    EXPECT_GT(full, 10000);
    AudioMixer::Main().SetFloat("Sfx", -12.0412f);  // a quarter
    EXPECT_NEAR(tap.Listen(), full / 4, full / 10);
    AudioMixer::Main().SetFloat("Master", -6.0206f);  // and half of that
    EXPECT_NEAR(tap.Listen(), full / 8, full / 10);
}

// The game fires effects straight from a load: nothing else holds the clip.
// The sound must still play to its end.
TEST_F(AudioOutputTest, AOneShotKeepsItsClipAliveUntilItEnds) {
    const auto path = (dir / "coin.wav").string();
    ASSERT_TRUE(engine::WriteToneWav(path, 990, 0.3f, 22050, 0.5f));
    Mix_SetPostMix(&Tap::Callback, &tap);
    auto* sfx = Speaker("sfx", AudioMixerGroup::Sfx);
    sfx->PlayOneShot(AudioClip::Load(path));
    if (!engine::detail::AudioDevice::isOpen()) GTEST_SKIP() << "no sound device";
    EXPECT_GT(tap.Listen(), 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(tap.Listen(), 0) << "and it ends";
}

TEST_F(AudioOutputTest, WhenEveryChannelIsBusyTheOldestEffectMakesRoomButNeverTheMusic) {
    auto effect = Tone("coin.wav", 990, 1.0f);
    auto music = Tone("loop.wav", 220, 0.2f);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    if (!effect->chunk()) GTEST_SKIP() << "no sound device";
    auto* musicSource = Speaker("music", AudioMixerGroup::Music);
    musicSource->clip = music;
    musicSource->loop = true;
    auto* click = Speaker("click", AudioMixerGroup::Sfx);
    click->clip = effect;
    auto* sfx = Speaker("sfx", AudioMixerGroup::Sfx);
    for (int i = 0; i < 40; ++i) sfx->PlayOneShot(effect);  // more than there are channels
    musicSource->Play();
    EXPECT_TRUE(musicSource->isPlaying()) << "the music found a channel";
    for (int i = 0; i < 40; ++i) sfx->PlayOneShot(effect);
    click->Play();
    EXPECT_TRUE(click->isPlaying()) << "a click still sounds in a burst of effects";
    EXPECT_TRUE(musicSource->isPlaying()) << "effects never take the music's channel";
}

}  // namespace

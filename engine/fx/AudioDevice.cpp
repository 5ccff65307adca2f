// SDL_mixer device: opening, channel bookkeeping and group volumes.
#include "engine/fx/AudioDevice.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

constexpr int kChannels = 32;
// Mixer tag of channels playing a sound that ends by itself.
constexpr int kOneShotTag = 1;

struct ChannelInfo {
    const Mix_Chunk* chunk = nullptr;
    AudioMixerGroup group = AudioMixerGroup::Sfx;
    float volume = 1;
    std::shared_ptr<const void> keepAlive;
};

struct StreamInfo {
    const Mix_Music* stream = nullptr;
    AudioMixerGroup group = AudioMixerGroup::Music;
    float volume = 1;
};

struct DeviceState {
    bool tried = false;
    bool open = false;
    std::vector<ChannelInfo> channels;
    StreamInfo stream;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

int MixVolume(AudioMixerGroup group, float volume) {
    float g = AudioMixer::Main().EffectiveGain(group) * volume;
    if (!(g > 0)) return 0;
    if (g > 1) g = 1;  // the mixer cannot amplify past a sample's full scale
    return static_cast<int>(g * MIX_MAX_VOLUME + 0.5f);
}

bool Owns(int channel, const Mix_Chunk* chunk) {
    auto& d = D();
    return d.open && chunk && channel >= 0 && channel < static_cast<int>(d.channels.size()) &&
           d.channels[static_cast<size_t>(channel)].chunk == chunk && Mix_GetChunk(channel) == chunk;
}

// Whether `stream` is the one the mixer has on (playing or paused): another
// clip's stream, or one that ran out, is not touched.
bool OwnsStream(const Mix_Music* stream) {
    auto& d = D();
    return d.open && stream && d.stream.stream == stream && (Mix_PlayingMusic() != 0 || Mix_PausedMusic() != 0);
}

}  // namespace

bool AudioDevice::Ensure() {
    auto& d = D();
    if (d.tried) return d.open;
    d.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warning(std::string("Audio: no sound device, playing silently (") + SDL_GetError() + ")");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::Warning(std::string("Audio: cannot open the sound device, playing silently (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const int n = Mix_AllocateChannels(kChannels);
    d.channels.assign(static_cast<size_t>(n > 0 ? n : 0), ChannelInfo{});
    d.open = true;
    // Close the device on exit so the driver's thread and buffers are
    // released in order (sanitizer runs report them otherwise).
    std::atexit([] {
        auto& st = D();
        if (!st.open) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // Clips held for one-shots are freed while the mixer still exists.
        for (auto& c : st.channels) c.keepAlive.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        st.open = false;
    });
    return true;
}

bool AudioDevice::isOpen() { return D().open; }

int AudioDevice::Play(Mix_Chunk* chunk, bool loop, AudioMixerGroup group, float volume,
                      std::shared_ptr<const void> keepAlive) {
    if (!chunk || !Ensure()) return -1;
    auto& d = D();
    int ch = -1;
    for (int i = 0; i < static_cast<int>(d.channels.size()) && ch < 0; ++i)
        if (Mix_Playing(i) == 0) ch = i;  // paused channels count as playing
    if (ch < 0) {
        // Every channel is busy: the newest sound matters more than the
        // oldest effect. Loops (the music) are never taken.
        ch = Mix_GroupOldest(kOneShotTag);
        if (ch < 0) {
            log::Debug("Audio: no free channel");
            return -1;
        }
        Mix_HaltChannel(ch);
    }
    // The level is set before the sound starts: a reused channel still has
    // its last sound's, and the mixing thread may run in between.
    Mix_Volume(ch, MixVolume(group, volume));
    Mix_GroupChannel(ch, loop ? -1 : kOneShotTag);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log::Debug(std::string("Audio: cannot play (") + Mix_GetError() + ")");
        return -1;
    }
    // The channel was free, so whatever it held for its last sound may go.
    d.channels[static_cast<size_t>(ch)] = ChannelInfo{chunk, group, volume, std::move(keepAlive)};
    return ch;
}

bool AudioDevice::IsPlaying(int channel, const Mix_Chunk* chunk) {
    return Owns(channel, chunk) && Mix_Playing(channel) != 0;
}

void AudioDevice::Stop(int channel, const Mix_Chunk* chunk) {
    if (Owns(channel, chunk)) Mix_HaltChannel(channel);
}

void AudioDevice::Pause(int channel, const Mix_Chunk* chunk) {
    if (Owns(channel, chunk)) Mix_Pause(channel);
}

void AudioDevice::Resume(int channel, const Mix_Chunk* chunk) {
    if (Owns(channel, chunk)) Mix_Resume(channel);
}

void AudioDevice::SetVolume(int channel, const Mix_Chunk* chunk, float volume) {
    if (!Owns(channel, chunk)) return;
    auto& info = D().channels[static_cast<size_t>(channel)];
    info.volume = volume;
    Mix_Volume(channel, MixVolume(info.group, volume));
}

bool AudioDevice::PlayStream(Mix_Music* stream, bool loop, AudioMixerGroup group, float volume) {
    if (!stream || !Ensure()) return false;
    auto& d = D();
    // Level first, as for channels: the mixing thread may start it at once.
    Mix_VolumeMusic(MixVolume(group, volume));
    if (Mix_PlayMusic(stream, loop ? -1 : 0) < 0) {
        log::Debug(std::string("Audio: cannot play a stream (") + Mix_GetError() + ")");
        d.stream = StreamInfo{};
        return false;
    }
    d.stream = StreamInfo{stream, group, volume};
    return true;
}

bool AudioDevice::IsStreamPlaying(const Mix_Music* stream) { return OwnsStream(stream) && Mix_PausedMusic() == 0; }

void AudioDevice::StopStream(const Mix_Music* stream) {
    if (OwnsStream(stream)) Mix_HaltMusic();
}

void AudioDevice::PauseStream(const Mix_Music* stream) {
    if (OwnsStream(stream)) Mix_PauseMusic();
}

void AudioDevice::ResumeStream(const Mix_Music* stream) {
    if (OwnsStream(stream)) Mix_ResumeMusic();
}

void AudioDevice::SetStreamVolume(const Mix_Music* stream, float volume) {
    if (!OwnsStream(stream)) return;
    auto& info = D().stream;
    info.volume = volume;
    Mix_VolumeMusic(MixVolume(info.group, volume));
}

void AudioDevice::ApplyVolumes() {
    auto& d = D();
    if (!d.open) return;
    if (OwnsStream(d.stream.stream)) Mix_VolumeMusic(MixVolume(d.stream.group, d.stream.volume));
    for (size_t i = 0; i < d.channels.size(); ++i) {
        const auto& info = d.channels[i];
        if (info.chunk && Mix_GetChunk(static_cast<int>(i)) == info.chunk)
            Mix_Volume(static_cast<int>(i), MixVolume(info.group, info.volume));
    }
}

bool AudioDevice::Format(int& frequency, int& channels, int& bytesPerSample) {
    if (!D().open) return false;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return frequency > 0 && channels > 0 && bytesPerSample > 0;
}

}  // namespace engine::detail

// SDL_mixer device: opening, channel bookkeeping and group volumes.
#include "engine/fx/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

constexpr int kChannels = 32;

struct ChannelInfo {
    const Mix_Chunk* chunk = nullptr;
    AudioMixerGroup group = AudioMixerGroup::Sfx;
    float volume = 1;
};

struct DeviceState {
    bool tried = false;
    bool open = false;
    std::vector<ChannelInfo> channels;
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
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        st.open = false;
    });
    return true;
}

bool AudioDevice::isOpen() { return D().open; }

int AudioDevice::Play(Mix_Chunk* chunk, bool loop, AudioMixerGroup group, float volume) {
    if (!chunk || !Ensure()) return -1;
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        log::Debug(std::string("Audio: no free channel (") + Mix_GetError() + ")");
        return -1;
    }
    auto& d = D();
    if (ch >= static_cast<int>(d.channels.size())) d.channels.resize(static_cast<size_t>(ch) + 1);
    d.channels[static_cast<size_t>(ch)] = ChannelInfo{chunk, group, volume};
    Mix_Volume(ch, MixVolume(group, volume));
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

void AudioDevice::ApplyVolumes() {
    auto& d = D();
    if (!d.open) return;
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

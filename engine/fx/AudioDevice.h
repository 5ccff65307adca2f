// The one SDL_mixer device behind every sound, opened on first use. When it
// cannot be opened (no sound card, no driver) that is logged once and every
// call becomes a no-op, so the game runs the same without sound.
#pragma once

#include <memory>

#include "engine/fx/AudioMixer.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::detail {

class AudioDevice {
public:
    static bool Ensure();  // true when a device is open
    static bool isOpen();

    // Channel, or -1 when nothing could play. `keepAlive` (the clip of a
    // fire-and-forget one-shot) is held until the channel plays something
    // else: freeing a chunk halts it, so a clip nobody else holds would
    // otherwise be cut the moment the caller lets go of it.
    static int Play(Mix_Chunk* chunk, bool loop, AudioMixerGroup group, float volume,
                    std::shared_ptr<const void> keepAlive = nullptr);
    // True while `chunk` still plays on `channel` (channels are reused).
    static bool IsPlaying(int channel, const Mix_Chunk* chunk);
    static void Stop(int channel, const Mix_Chunk* chunk);
    static void Pause(int channel, const Mix_Chunk* chunk);
    static void Resume(int channel, const Mix_Chunk* chunk);
    static void SetVolume(int channel, const Mix_Chunk* chunk, float volume);
    // The one streamed sound (SDL_mixer plays a single stream). Playing one
    // stops the last; the others do nothing unless `stream` is the one on.
    static bool PlayStream(Mix_Music* stream, bool loop, AudioMixerGroup group, float volume);
    static bool IsStreamPlaying(const Mix_Music* stream);
    static void StopStream(const Mix_Music* stream);
    static void PauseStream(const Mix_Music* stream);
    static void ResumeStream(const Mix_Music* stream);
    static void SetStreamVolume(const Mix_Music* stream, float volume);
    // Recomputes every playing channel and the stream after a mixer change.
    static void ApplyVolumes();
    // Output format, for clip lengths; false without a device.
    static bool Format(int& frequency, int& channels, int& bytesPerSample);
};

}  // namespace engine::detail

// A component that plays an AudioClip through a mixer group: one sound of its
// own (Play/Stop, optional loop) plus fire-and-forget one-shots. With no
// audio device every call is accepted and nothing is heard.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioMixer.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    AudioMixerGroup outputGroup = AudioMixerGroup::Sfx;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;  // takes effect on what is playing by the end of the frame

    float volume() const { return m_volume; }
    void SetVolume(float v);  // 0..1, applied at once to what is playing

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(float level);  // to what plays now

    int m_channel = -1;  // 0 for the stream of a streamed clip
    float m_volume = 1;
    bool m_paused = false;
    bool m_appliedMute = false;
};

}  // namespace engine

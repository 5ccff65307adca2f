// AudioSource: its own sound and one-shots through the shared device.
#include "engine/fx/AudioSource.h"

#include "engine/fx/AudioDevice.h"

namespace engine {

// Drives one sound of its own through the shared device, choosing the stream or channel calls by
// what the clip holds. Play stores the channel it was given, and the later calls act only while
// that is not negative; a stream uses 0 as a mere marker. Mute is applied as level 0 without
// touching m_volume, so unmuting restores the old level.
void AudioSource::Awake() {}

void AudioSource::Start() {
    // Read on the first frame: templates set the fields after adding it.
    if (playOnAwake) Play();
}

// A mute button flips the field mid-sound; the playing channel follows here
// rather than at the next Play.
void AudioSource::LateUpdate() {
    if (mute == m_appliedMute) return;
    m_appliedMute = mute;
    if (m_channel >= 0 && clip) Apply(mute ? 0.0f : m_volume);
}

void AudioSource::Apply(float level) {
    if (clip->stream())
        detail::AudioDevice::SetStreamVolume(clip->stream(), level);
    else
        detail::AudioDevice::SetVolume(m_channel, clip->chunk(), level);
}

void AudioSource::SetVolume(float v) {
    m_volume = Clamp01(v);
    if (clip && m_channel >= 0) Apply(mute ? 0.0f : m_volume);
}

void AudioSource::Play() {
    Stop();
    m_paused = false;
    if (!clip) return;
    // The sound starts at the level for this mute state, so LateUpdate has nothing to redo until
    // the field changes.
    m_appliedMute = mute;
    // A clip with neither stream nor chunk leaves m_channel at the -1 set by Stop.
    if (clip->stream())
        m_channel = detail::AudioDevice::PlayStream(clip->stream(), loop, outputGroup, mute ? 0.0f : m_volume) ? 0 : -1;
    else if (clip->chunk())
        m_channel = detail::AudioDevice::Play(clip->chunk(), loop, outputGroup, mute ? 0.0f : m_volume);
}

void AudioSource::Stop() {
    if (m_channel >= 0 && clip) {
        if (clip->stream())
            detail::AudioDevice::StopStream(clip->stream());
        else
            detail::AudioDevice::Stop(m_channel, clip->chunk());
    }
    m_channel = -1;
    m_paused = false;
}

void AudioSource::Pause() {
    if (m_channel >= 0 && clip) {
        if (clip->stream())
            detail::AudioDevice::PauseStream(clip->stream());
        else
            detail::AudioDevice::Pause(m_channel, clip->chunk());
        m_paused = true;
    }
}

void AudioSource::UnPause() {
    if (m_paused && m_channel >= 0 && clip) {
        if (clip->stream())
            detail::AudioDevice::ResumeStream(clip->stream());
        else
            detail::AudioDevice::Resume(m_channel, clip->chunk());
    }
    m_paused = false;
}

bool AudioSource::isPlaying() const {
    // The device counts a paused channel as playing, so the pause is tested here first.
    if (m_paused || m_channel < 0 || !clip) return false;
    return clip->stream() ? detail::AudioDevice::IsStreamPlaying(clip->stream())
                          : detail::AudioDevice::IsPlaying(m_channel, clip->chunk());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    // One-shots never enter m_channel, so Stop, Pause and later volume or mute changes do not
    // reach them. A streamed clip has no chunk and is ignored.
    if (!oneShot || !oneShot->chunk() || mute) return;
    detail::AudioDevice::Play(oneShot->chunk(), false, outputGroup, Clamp01(m_volume * volumeScale), oneShot);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine

// A component that plays a local video file into a texture an interface
// RawImage (or anything else) can draw. Pictures are decoded on the main
// thread, a few per frame at most, paced by the video's own timestamps
// against game frame time, so a fixed-step run plays the same frames every
// time. The first sound track is decoded when the video is prepared and
// played through a chosen AudioSource or straight through the mixer.
//
// Failures (missing file, not a video, damaged data, a non-local URL) raise
// errorReceived with a readable message and leave the player stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h"
#include "engine/gfx/render/Texture.h"
#include "engine/gfx/ui/RawImage.h"

namespace engine {

namespace media {
class VideoDecoder;
}

enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // A local file: a path (absolute, or relative to the content folder) or
    // a "file://" URL. Changing it drops what was prepared.
    const std::string& url() const { return m_url; }
    void SetUrl(std::string url);

    bool playOnAwake = false;  // starts (preparing first) when the component starts
    bool isLooping = false;
    float playbackSpeed = 1.f;
    // Pictures follow unscaled frame time unless this is set.
    bool useGameTime = false;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    AudioMixerGroup directAudioGroup = AudioMixerGroup::Sfx;
    // When set, this image is kept showing the current texture (a new one is
    // made when the picture size changes).
    Ref<ui::RawImage> targetRawImage;

    // Opens the file and decodes the first picture. Raises prepareCompleted
    // or errorReceived before returning.
    void Prepare();
    void Play();  // prepares first when needed; resumes after Pause
    void Pause();
    void Stop();  // back to the start; what was prepared is released

    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_prepared && !m_playing && m_paused; }

    // Index of the picture on show (0 = first), -1 before any.
    int64_t frame() const { return m_frame; }
    uint64_t frameCount() const { return m_frameCount; }  // 0 when the file does not say
    double frameRate() const { return m_frameRate; }
    double time() const { return m_time; }  // seconds of the picture on show
    double length() const { return m_length; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The picture on show: a texture when graphics run, and always its RGBA.
    TexturePtr texture() const { return m_texture; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    Color PixelAt(int x, int y) const;  // {0,0,0,0} outside

    // Sound: only the first track of a file is played.
    uint16_t audioTrackCount() const;
    void EnableAudioTrack(uint16_t track, bool enabled);
    void SetTargetAudioSource(uint16_t track, AudioSource* source);
    AudioSource* GetTargetAudioSource(uint16_t track) const;
    void SetDirectAudioMute(uint16_t track, bool mute);
    bool GetDirectAudioMute(uint16_t track) const;
    // The decoded sound track, once prepared (null without sound or device).
    std::shared_ptr<AudioClip> audioClip() const { return m_audio; }

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> started;
    Event<VideoPlayer*> loopPointReached;  // the end was reached (looping or not)
    Event<VideoPlayer*, std::string> errorReceived;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Fail(const std::string& message);
    void Release();
    void Advance(double dt);
    bool ShowPicture();
    void PrepareAudio();
    void StartAudio();
    void StopAudio();
    void PauseAudio(bool paused);
    void ApplyDirectVolume();

    std::string m_url;
    std::unique_ptr<media::VideoDecoder> m_decoder;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_pendingReady = false;  // a decoded picture waits for its time
    bool m_atEnd = false;         // no pictures left after the one on show
    double m_pendingTime = 0;
    double m_clock = 0;  // playback position
    double m_time = 0;
    int64_t m_frame = -1;
    int m_width = 0, m_height = 0;
    uint64_t m_frameCount = 0;
    double m_frameRate = 0, m_length = 0;
    bool m_hadAudioTrack = false;
    std::string m_path;  // resolved file
    std::vector<uint8_t> m_pixels;
    TexturePtr m_texture;

    bool m_audioEnabled = true;
    bool m_directMute = false;
    float m_directVolume = 1.f;
    Ref<AudioSource> m_targetSource;
    std::shared_ptr<AudioClip> m_audio;
    int m_directChannel = -1;
};

}  // namespace engine

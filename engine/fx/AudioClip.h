// A sound loaded from the content folder (WAV or OGG), decoded once and kept
// in memory while any AudioSource holds it, or streamed from its file as it
// plays (the music: minutes long, it would be tens of megabytes decoded).
// Loading works with no audio device: the file is still checked, the clip
// just never sounds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip {
public:
    // `path` is relative to the content folder (or absolute). Clips are
    // cached by resolved path. nullptr, with an error logged, when the file
    // is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // The same, read from the file while it plays instead of decoded here.
    // One streamed clip sounds at a time: playing another stops it.
    static std::shared_ptr<AudioClip> LoadStreamed(std::string_view path);
    static void ClearCache();

    AudioClip(std::string path, Mix_Chunk* chunk);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    float length() const { return m_length; }       // seconds; 0 when unknown (no device)
    Mix_Chunk* chunk() const { return m_chunk; }    // null without a device, or when streamed
    Mix_Music* stream() const { return m_stream; }  // null without a device, or when decoded

private:
    std::string m_path;
    std::string m_name;
    Mix_Chunk* m_chunk = nullptr;
    Mix_Music* m_stream = nullptr;
    float m_length = 0;
};

// Writes a 16-bit mono PCM WAV of a sine tone, for tests and placeholder
// content. False if the file cannot be written.
bool WriteToneWav(const std::string& path, float frequencyHz, float seconds, int sampleRate = 22050,
                  float amplitude = 0.5f);

}  // namespace engine

// Loading and caching of sound files, and the tone generator for tests.
#include "engine/fx/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/fx/AudioDevice.h"

namespace engine {
namespace {

// Turns a sound path into a shared clip, and writes sine tones as WAV files. Load resolves the
// path, tries the cache, then decodes through the mixer or, with no device, checks the signature
// and makes a clip with a null chunk. The cache holds weak pointers, so it keeps no clip alive; an
// expired entry stays until a successful Load of that path overwrites it or the cache is cleared.
std::map<std::string, std::weak_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::weak_ptr<AudioClip>> cache;
    return cache;
}

// Without a device SDL_mixer cannot decode; the file's signature still
// tells a sound from a wrong or broken file.
bool LooksLikeSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    if (in.gcount() < 4) return false;
    const std::string_view h(head, static_cast<size_t>(in.gcount()));
    // RIFF is a container for other formats too, so the WAVE tag at byte 8 must match as well. The
    // size test comes first because substr throws when its start lies past the end.
    return (h.substr(0, 4) == "RIFF" && h.size() >= 12 && h.substr(8, 4) == "WAVE") || h.substr(0, 4) == "OggS";
}

// Writes the low byte first whatever the host's byte order, as WAV requires: 44100 (0xAC44)
// becomes 44 AC 00 00.
void PutU32(std::ofstream& o, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    o.write(b, 4);
}
void PutU16(std::ofstream& o, uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    o.write(b, 2);
}

}  // namespace

// Takes ownership of the chunk, which the destructor frees. Its bytes are already in the device's
// output format, so at 44100 Hz, 2 channels and 2 bytes, 352800 bytes last 2 seconds.
AudioClip::AudioClip(std::string path, Mix_Chunk* chunk) : m_path(std::move(path)), m_chunk(chunk) {
    m_name = std::filesystem::path(m_path).stem().string();
    int freq = 0, channels = 0, bytes = 0;
    if (m_chunk && detail::AudioDevice::Format(freq, channels, bytes))
        m_length = static_cast<float>(m_chunk->alen) / static_cast<float>(freq * channels * bytes);
}

AudioClip::~AudioClip() {
    // Freeing a chunk or a stream also halts whatever still plays it.
    if (m_chunk) Mix_FreeChunk(m_chunk);
    if (m_stream) Mix_FreeMusic(m_stream);
}

namespace {

// The clip's full path, or empty (logged) when there is no file to load.
std::string ResolveSound(std::string_view path) {
    if (path.empty()) {
        log::Error("AudioClip: empty sound path");
        return {};
    }
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(Paths::contentPath()) / p;
    std::string full = p.lexically_normal().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        log::Error("AudioClip: sound file not found: " + full);
        return {};
    }
    return full;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    const std::string full = ResolveSound(path);
    if (full.empty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(full); it != cache.end())
        if (auto clip = it->second.lock()) return clip;

    Mix_Chunk* chunk = nullptr;
    if (detail::AudioDevice::Ensure()) {
        // The stream is closed here rather than by the mixer, which leaves
        // it open when it does not recognise the format.
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            log::Error("AudioClip: cannot decode " + full + ": " + Mix_GetError());
            return nullptr;
        }
    } else if (!LooksLikeSound(full)) {
        log::Error("AudioClip: not a WAV or OGG file: " + full);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(full, chunk);
    cache[full] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadStreamed(std::string_view path) {
    const std::string full = ResolveSound(path);
    if (full.empty()) return nullptr;
    // Kept apart from the decoded clips of the same file.
    const std::string key = "stream:" + full;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto clip = it->second.lock()) return clip;

    // The signature first: the mixer would take a headerless file for raw
    // samples and play noise.
    if (!LooksLikeSound(full)) {
        log::Error("AudioClip: not a WAV or OGG file: " + full);
        return nullptr;
    }
    Mix_Music* stream = nullptr;
    if (detail::AudioDevice::Ensure()) {
        // Reads the header only; the samples come off the file as it plays.
        // The kind is told by the bytes, not the name (the page carries its
        // music in another encoding under the same name).
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        stream = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!stream) {
            log::Error("AudioClip: cannot open " + full + ": " + Mix_GetError());
            return nullptr;
        }
    }
    auto clip = std::make_shared<AudioClip>(full, nullptr);
    clip->m_stream = stream;
    if (stream) {
        const double seconds = Mix_MusicDuration(stream);
        clip->m_length = seconds > 0 ? static_cast<float>(seconds) : 0.0f;
    }
    cache[key] = clip;
    return clip;
}

// Clips still held elsewhere live on, but the next Load of their path makes a separate one.
void AudioClip::ClearCache() { Cache().clear(); }

bool WriteToneWav(const std::string& path, float frequencyHz, float seconds, int sampleRate, float amplitude) {
    if (sampleRate <= 0 || !(seconds >= 0)) return false;
    const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(sampleRate));
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    const uint32_t dataBytes = samples * 2;
    o.write("RIFF", 4);
    PutU32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    PutU32(o, 16);
    PutU16(o, 1);  // PCM
    PutU16(o, 1);  // mono
    PutU32(o, static_cast<uint32_t>(sampleRate));
    PutU32(o, static_cast<uint32_t>(sampleRate) * 2);
    PutU16(o, 2);
    PutU16(o, 16);
    o.write("data", 4);
    PutU32(o, dataBytes);
    const float a = std::fmin(std::fabs(amplitude), 1.0f) * 32767.0f;
    for (uint32_t i = 0; i < samples; ++i) {
        const float v =
            a * std::sin(2.0f * 3.14159265f * frequencyHz * static_cast<float>(i) / static_cast<float>(sampleRate));
        PutU16(o, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(o);
}

}  // namespace engine

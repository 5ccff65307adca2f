// The audio mixer: three groups with exposed volume parameters in decibels,
// "Master", "Music" and "Sfx" (-80 dB is silent, 0 dB full volume). Every
// sound plays through one group; its loudness is the source volume x its
// group x Master. Changing a parameter takes effect at once on sounds that
// are playing.
#pragma once

#include <array>
#include <string_view>

namespace engine {

enum class AudioMixerGroup { Master, Music, Sfx };

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    // The mixer every AudioSource plays through.
    static AudioMixer& Main();

    // False (and a warning) for a name that is not an exposed parameter.
    // Values are clamped to [-80, 20] dB; NaN is refused.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    float GetFloat(std::string_view name) const;  // 0 dB for unknown names

    float Decibels(AudioMixerGroup g) const { return m_db[static_cast<size_t>(g)]; }
    // Gain of the group alone (0..10), and as heard (group x Master).
    float GroupGain(AudioMixerGroup g) const;
    float EffectiveGain(AudioMixerGroup g) const;

    static float DecibelsToGain(float db);    // <= -80 dB gives exactly 0
    static float GainToDecibels(float gain);  // 0 gives -80 dB

    // Every group back at 0 dB, as a new game run starts.
    void Reset();

private:
    std::array<float, 3> m_db{0, 0, 0};
};

}  // namespace engine

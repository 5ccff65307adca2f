// Mixer parameters in decibels and their conversion to gains.
#include "engine/fx/AudioMixer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/fx/AudioDevice.h"

namespace engine {
namespace {

// Holds one decibel level per group and turns it into the linear gain that the device multiplies
// into a sound's volume. The index returned for a name must match the AudioMixerGroup order,
// because both index m_db. Setting or resetting the shared mixer stores the levels first, then has
// the device recompute what is playing, which reads them back through EffectiveGain.
int IndexOf(std::string_view name) {
    if (name == "Master") return 0;
    if (name == "Music") return 1;
    if (name == "Sfx") return 2;
    return -1;
}

}  // namespace

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const int i = IndexOf(name);
    if (i < 0) {
        log::Warning("AudioMixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    if (std::isnan(decibels)) {
        log::Warning("AudioMixer: refused a NaN value for \"" + std::string(name) + "\"");
        return false;
    }
    if (decibels < kSilentDb) decibels = kSilentDb;
    if (decibels > kMaxDb) decibels = kMaxDb;
    m_db[static_cast<size_t>(i)] = decibels;
    if (this == &Main()) detail::AudioDevice::ApplyVolumes();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const int i = IndexOf(name);
    if (i < 0) return false;
    decibels = m_db[static_cast<size_t>(i)];
    return true;
}

float AudioMixer::GetFloat(std::string_view name) const {
    float v = 0;
    return GetFloat(name, v) ? v : 0.0f;
}

float AudioMixer::DecibelsToGain(float db) {
    // The floor is exact silence, where the formula would still give 0.0001; the negated test
    // sends NaN there too. Above it, -20 dB gives 0.1 and 20 dB gives 10.
    if (!(db > kSilentDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0)) return kSilentDb;
    const float db = 20.0f * std::log10(gain);
    return db < kSilentDb ? kSilentDb : (db > kMaxDb ? kMaxDb : db);
}

float AudioMixer::GroupGain(AudioMixerGroup g) const { return DecibelsToGain(Decibels(g)); }

float AudioMixer::EffectiveGain(AudioMixerGroup g) const {
    const float master = GroupGain(AudioMixerGroup::Master);
    // Master is not multiplied by itself: at -20 dB it stays 0.1 rather than 0.01.
    return g == AudioMixerGroup::Master ? master : master * GroupGain(g);
}

void AudioMixer::Reset() {
    m_db = {0, 0, 0};
    if (this == &Main()) detail::AudioDevice::ApplyVolumes();
}

}  // namespace engine

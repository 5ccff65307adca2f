// Vibration through SDL's haptic devices, or a logged no-op without one.
#include "engine/fx/Haptics.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Plays rumble requests on the first SDL haptic device that can rumble. The device is looked for
// once, at the first request or availability query, and the outcome stays in one function-local
// state shared by all calls. A request is counted, played if there is a device, and then announced
// to listeners either way.
struct HapticState {
    bool tried = false;
    SDL_Haptic* device = nullptr;
    uint64_t requests = 0;
};

HapticState& H() {
    static HapticState h;
    return h;
}

void EnsureDevice() {
    auto& h = H();
    if (h.tried) return;
    // Set before the search, so a failed search is not repeated by later calls.
    h.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::Info(std::string("Haptics: not available (") + SDL_GetError() + "); vibration is off");
        return;
    }
    for (int i = 0; i < SDL_NumHaptics() && !h.device; ++i) {
        SDL_Haptic* d = SDL_HapticOpen(i);
        if (!d) continue;
        // A device is kept only once rumble has initialised on it; otherwise it is closed before
        // the next index is tried.
        if (SDL_HapticRumbleSupported(d) == SDL_TRUE && SDL_HapticRumbleInit(d) == 0)
            h.device = d;
        else
            SDL_HapticClose(d);
    }
    if (!h.device) log::Info("Haptics: no rumble device; vibration is off");
}

}  // namespace

uint32_t Haptics::DurationMs(HapticStrength s) {
    switch (s) {
        case HapticStrength::Light: return kLightMs;
        case HapticStrength::Medium: return kMediumMs;
        case HapticStrength::Heavy: return kHeavyMs;
    }
    return kLightMs;
}

void Haptics::Vibrate(HapticStrength s) { Vibrate(DurationMs(s)); }

void Haptics::Vibrate(uint32_t milliseconds, float intensity) {
    auto& h = H();
    ++h.requests;
    EnsureDevice();
    if (h.device && milliseconds > 0) {
        const float k = intensity < 0 ? 0 : (intensity > 1 ? 1 : intensity);
        SDL_HapticRumblePlay(h.device, k, milliseconds);
    }
    vibrated.Invoke(milliseconds);
}

uint64_t Haptics::requestCount() { return H().requests; }

bool Haptics::available() {
    EnsureDevice();
    return H().device != nullptr;
}

void Haptics::Reset() {
    // The device and the tried flag stay as they are, so a new game run reuses the open handle.
    H().requests = 0;
    vibrated.Clear();
}

}  // namespace engine

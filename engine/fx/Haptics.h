// Device vibration through SDL's haptics. Devices without a rumble motor
// (every desktop without a gamepad, and the headless runs) log that once and
// ignore the requests. Every request, heard or not, is announced on
// `vibrated` so tests and a debug overlay can see it.
#pragma once

#include <cstdint>

#include "engine/core/Events.h"

namespace engine {

enum class HapticStrength { Light, Medium, Heavy };

class Haptics {
public:
    static constexpr uint32_t kLightMs = 20;
    static constexpr uint32_t kMediumMs = 40;
    static constexpr uint32_t kHeavyMs = 80;
    static uint32_t DurationMs(HapticStrength s);

    static void Vibrate(HapticStrength s);
    static void Vibrate(uint32_t milliseconds, float intensity = 1.0f);

    static uint64_t requestCount();
    // Whether a rumble device answers here (looked for once per run).
    static bool available();

    static inline Event<uint32_t> vibrated;  // milliseconds

    // A new game run starts with no request counted and no listener.
    static void Reset();
};

}  // namespace engine

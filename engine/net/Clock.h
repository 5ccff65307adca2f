// UTC wall-clock time in whole seconds since 1970-01-01, the unit of every
// time stamp in the player data. Tests fix or shift it; support can shift it
// with `--utc-offset-seconds` to reproduce a player's day change.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class Clock {
public:
    static int64_t UtcNowSeconds();
    // The system clock alone, without fixing or offset.
    static int64_t SystemUtcSeconds();

    static void SetOffsetSeconds(int64_t offset);
    // Fixes "now" (the offset still applies on top); nothing: the system clock.
    static void SetForTests(std::optional<int64_t> utcSeconds);
    // Moves a fixed clock forward (or the offset, when the clock is not fixed).
    static void AdvanceForTests(int64_t seconds);
};

}  // namespace engine

// The settable UTC clock.
#include "engine/net/Clock.h"

#include <chrono>

namespace engine {

namespace {
// UTC now is a base plus g_offset, where the base is g_fixed when it holds a value and the system
// clock otherwise. With the clock fixed at 1000 and an offset of 60, UtcNowSeconds gives 1060.
int64_t g_offset = 0;
std::optional<int64_t> g_fixed;
}  // namespace

int64_t Clock::SystemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Clock::UtcNowSeconds() { return (g_fixed ? *g_fixed : SystemUtcSeconds()) + g_offset; }

void Clock::SetOffsetSeconds(int64_t offset) { g_offset = offset; }
void Clock::SetForTests(std::optional<int64_t> utcSeconds) { g_fixed = utcSeconds; }

void Clock::AdvanceForTests(int64_t seconds) {
    if (g_fixed) {
        *g_fixed += seconds;
    } else {
        g_offset += seconds;
    }
}

}  // namespace engine

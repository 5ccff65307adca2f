// Colour parsing and the engine-wide random generator.
#include "engine/core/Math.h"

#include <random>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Turns hex colour text into Color channels and draws random numbers. FromHex only adds a throw on
// top of TryFromHex, which reads pairs of digits through HexDigit. The random functions share one
// generator, so each draw advances the same sequence, and replaying a run takes the same seed and
// the same order of calls.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::mt19937& Generator() {
    // The constant seed makes runs that don't call Seed draw the same sequence.
    static std::mt19937 gen(12345u);
    return gen;
}

}  // namespace

bool Color::TryFromHex(std::string_view hex, Color& out) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{ch[0], ch[1], ch[2], ch[3]};
    return true;
}

Color Color::FromHex(std::string_view hex) {
    Color c;
    if (!TryFromHex(hex, c)) throw std::invalid_argument("not a colour \"#RRGGBB[AA]\": \"" + std::string(hex) + "\"");
    return c;
}

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

float Random::Value() {
    // 24 random bits over 2^24-1 gives a float in [0, 1] with both ends reachable.
    return static_cast<float>(Generator()() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because max - min can overflow an int. A span of 10 makes the limit
    // 4294967290, so the top 6 raw values are redrawn.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = Generator()();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

}  // namespace engine

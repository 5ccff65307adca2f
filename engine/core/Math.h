// Small value types for 2D games: vectors, colours, rectangles, scalar helpers
// and the engine-wide seedable random generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
// Multiply degrees by this to get radians for the std trigonometric functions: 90 * kDeg2Rad is
// about 1.5708.
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// A NaN fails both comparisons and comes back as NaN, so this does not clean up bad input.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Expects lo <= hi. With the bounds swapped no value passes through: anything below lo gives lo
// and the rest gives hi.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Clamped: t outside [0,1] is held at the ends.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// t outside [0,1] extrapolates along the same line: from 0 to 10 with t = 1.5 gives 15.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// maxDelta is a distance per call, so callers scale a speed by the time step. From 2 to 10 with
// maxDelta 3 the calls give 5, 8, then 10. A negative maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself ends the motion on the exact value; without this the last step would
    // overshoot and then swing back and forth.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison per component with no tolerance, so computed positions that differ by
    // rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing distances; compare against a squared radius, as
    // (3, 4) gives 25, not 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector too short to have a usable direction gives zero instead of dividing by about 0,
        // so the result is not always of length 1.
        return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        t = Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Steps along the straight line, so the speed is the same in any direction: from (0, 0) to (3,
    // 4) with maxDelta 2 the length is 5 and the result (1.2, 1.6).
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
        Vec2 d = target - current;
        float l = d.Length();
        // The second test matters when maxDelta is negative: with current already at target, d / l
        // would otherwise divide zero by zero.
        if (l <= maxDelta || l < 1e-12f) return target;
        return current + d / l * maxDelta;
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like a 2D engine's vectors
    // Drops z without a cast. In mixed arithmetic the left operand decides: Vec3 + Vec2 keeps z,
    // while Vec2 + Vec3 yields a Vec2 and loses it.
    constexpr operator Vec2() const { return {x, y}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Depth counts here: (0, 0, 0) to (3, 4, 12) is 13, while Vec2::Distance on the same points
    // gives 5.
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        t = Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float l = d.Length();
        if (l <= maxDelta || l < 1e-12f) return target;
        return current + d / l * maxDelta;
    }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Channels in 0..1.
struct Color {
    // A default colour is opaque black, not transparent.
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional). Throws std::invalid_argument
    // on anything else so content loaders can name the bad field.
    static Color FromHex(std::string_view hex);
    // Same, without throwing; false and `out` untouched on bad input.
    static bool TryFromHex(std::string_view hex, Color& out);
    static Color Lerp(Color a, Color b, float t) {
        t = Clamp01(t);
        // Alpha is blended like the other channels, without weighting them by it: halfway from
        // Clear to White is a half-transparent grey, not a half-transparent white.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints channel by channel: White leaves a colour unchanged, and factors in 0..1 keep the
    // product in 0..1.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// x and y are the minimum corner. A zero or negative w or h is not normalised, and such a
// rectangle contains no point.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr bool operator==(const Rect&) const = default;
    // Edges included at the minimum, excluded at the maximum, so adjacent
    // rectangles never both contain a point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 min() const { return {x, y}; }
    // The excluded corner: Contains(max()) is false.
    constexpr Vec2 max() const { return {x + w, y + h}; }
};

// One engine-wide deterministic generator, so a seeded test or simulation
// replays exactly.
class Random {
public:
    // The argument types pick the overload, and the two treat the maximum differently. Mixing an
    // int and a float argument is ambiguous and does not compile.
    static float Range(float minInclusive, float maxInclusive);
    // Empty range (max <= min) returns min.
    static int Range(int minInclusive, int maxExclusive);
    static float Value();  // [0, 1]
    // The generator is shared, so a replay needs the same draws in the same order after seeding;
    // one extra draw anywhere shifts all later ones.
    static void Seed(uint32_t seed);
};

}  // namespace engine

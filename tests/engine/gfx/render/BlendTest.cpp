// The vectorised row blends against the plain formulas they replace: every
// source alpha, colours at and below it (premultiplied) or anywhere
// (straight), destinations across the range, and row lengths that end inside
// a vector. The straight formula is held to the software back-end's own copy.
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/render/Blend.h"

namespace {

TEST(Blend, RowsMatchThePlainFormulaOnEveryAlphaAndLength) {
    SCOPED_TRACE(engine::blend::PathName());
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int n : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 33, 64}) {
        for (uint32_t a = 0; a < 256; ++a) {
            std::vector<uint32_t> src(static_cast<size_t>(n));
            std::vector<uint8_t> fast(static_cast<size_t>(n) * 4), plain;
            for (int i = 0; i < n; ++i) {
                // Colours times alpha never exceed it; the extremes come first.
                const uint32_t r = i == 0 ? a : next() % (a + 1), g = i == 1 ? 0 : next() % (a + 1),
                               b = next() % (a + 1);
                src[size_t(i)] = a << 24 | r << 16 | g << 8 | b;
                for (int c = 0; c < 4; ++c) fast[size_t(i) * 4 + size_t(c)] = uint8_t(i == 2 ? 255 : next());
            }
            plain = fast;
            engine::blend::PremultipliedRow(fast.data(), src.data(), n);
            engine::blend::PremultipliedRowScalar(plain.data(), src.data(), n);
            ASSERT_EQ(fast, plain) << "alpha " << a << ", " << n << " pixels";
        }
    }
}

// The back-end's two plain-copy blends of a picture with straight alpha: one
// when the picture's bytes are in another order than the frame's, one when
// they agree.
struct StraightCase {
    const char* name;
    void (*row)(uint8_t*, const uint32_t*, int);
    void (*scalar)(uint8_t*, const uint32_t*, int);
    SDL_PixelFormatEnum pictureFormat;
};
const StraightCase kStraight[] = {
    {"other order", engine::blend::StraightRow, engine::blend::StraightRowScalar, SDL_PIXELFORMAT_ARGB8888},
    {"same order", engine::blend::StraightSameOrderRow, engine::blend::StraightSameOrderRowScalar,
     SDL_PIXELFORMAT_ABGR8888},
};

TEST(Blend, StraightRowsMatchThePlainFormulaOnEveryAlphaAndLength) {
    SCOPED_TRACE(engine::blend::PathName());
    for (const StraightCase& k : kStraight) {
        SCOPED_TRACE(k.name);
        uint32_t seed = 777;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int n : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 33, 64}) {
            for (uint32_t a = 0; a < 256; ++a) {
                std::vector<uint32_t> src(static_cast<size_t>(n));
                std::vector<uint8_t> fast(static_cast<size_t>(n) * 4), plain;
                for (int i = 0; i < n; ++i) {
                    // Mostly this alpha, some pixels of the ends mixed in.
                    const uint32_t pa = i % 5 == 3 ? 0 : i % 7 == 4 ? 255 : a;
                    const uint32_t r = i == 0 ? 255 : next() & 0xFF, g = i == 1 ? 0 : next() & 0xFF, b = next() & 0xFF;
                    src[size_t(i)] = pa << 24 | r << 16 | g << 8 | b;
                    for (int c = 0; c < 4; ++c) fast[size_t(i) * 4 + size_t(c)] = uint8_t(i == 2 ? 255 : next());
                }
                plain = fast;
                k.row(fast.data(), src.data(), n);
                k.scalar(plain.data(), src.data(), n);
                ASSERT_EQ(fast, plain) << "alpha " << a << ", " << n << " pixels";
            }
        }
    }
}

// Every source alpha and colour over destinations across the range: the
// formulas give what SDL's blit of such a picture onto the frame's format
// gives, which is what keeps screenshots the same.
TEST(Blend, StraightRowsGiveTheSoftwareBackEndsBytes) {
    for (const StraightCase& k : kStraight) {
        SCOPED_TRACE(k.name);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, k.pictureFormat);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(src && dst);
        ASSERT_EQ(src->pitch, 256 * 4);
        ASSERT_EQ(dst->pitch, 256 * 4);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        std::vector<uint32_t> argb(256 * 256);
        auto* sp = static_cast<uint32_t*>(src->pixels);
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t v = 0; v < 256; ++v) {
                const uint32_t r = v, g = 255 - v, b = v ^ 0x5A;
                argb[a * 256 + v] = a << 24 | r << 16 | g << 8 | b;
                sp[a * 256 + v] = SDL_MapRGBA(src->format, uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
            }
        std::vector<uint8_t> ours(256 * 256 * 4);
        for (int dv : {0, 1, 37, 128, 200, 254, 255}) {
            for (size_t i = 0; i < ours.size(); i += 4) {
                const uint8_t d[4] = {uint8_t(dv), uint8_t(255 - dv), uint8_t(dv ^ 0x33),
                                      uint8_t((i / 4 + size_t(dv)) & 0xFF)};
                for (int c = 0; c < 4; ++c) ours[i + size_t(c)] = d[c];
            }
            std::memcpy(dst->pixels, ours.data(), ours.size());
            ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0) << SDL_GetError();
            k.row(ours.data(), argb.data(), 256 * 256);
            const auto* theirs = static_cast<const uint8_t*>(dst->pixels);
            for (size_t i = 0; i < ours.size(); ++i)
                ASSERT_EQ(int(ours[i]), int(theirs[i])) << "destination " << dv << ", alpha " << (i / 4) / 256
                                                        << ", colour " << (i / 4) % 256 << ", channel " << i % 4;
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// Kept pictures are mostly long runs of clear or fully covered pixels, which
// the rows pass over whole vectors at a time: runs of every length starting
// at every offset, meeting partial pixels and each other, give the plain
// formulas' bytes.
struct RowCase {
    const char* name;
    void (*row)(uint8_t*, const uint32_t*, int);
    void (*scalar)(uint8_t*, const uint32_t*, int);
    bool premultiplied;
};
const RowCase kRows[] = {
    {"premultiplied", engine::blend::PremultipliedRow, engine::blend::PremultipliedRowScalar, true},
    {"other order", engine::blend::StraightRow, engine::blend::StraightRowScalar, false},
    {"same order", engine::blend::StraightSameOrderRow, engine::blend::StraightSameOrderRowScalar, false},
};

TEST(Blend, RunsOfClearAndCoveredPixelsMatchThePlainFormula) {
    SCOPED_TRACE(engine::blend::PathName());
    for (const RowCase& k : kRows) {
        SCOPED_TRACE(k.name);
        uint32_t seed = 4242;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        constexpr int n = 48;
        for (int start = 0; start < 9; ++start)
            for (int length = 1; length <= 24; ++length)
                for (uint32_t runAlpha : {0u, 255u})
                    for (uint32_t otherAlpha : {0u, 255u, 1u, 128u}) {
                        std::vector<uint32_t> src(static_cast<size_t>(n));
                        std::vector<uint8_t> fast(static_cast<size_t>(n) * 4), plain;
                        for (int i = 0; i < n; ++i) {
                            const uint32_t pa = i >= start && i < start + length ? runAlpha : otherAlpha;
                            const uint32_t top = k.premultiplied ? pa : 255;
                            const uint32_t r = next() % (top + 1), g = next() % (top + 1), b = next() % (top + 1);
                            src[size_t(i)] = pa << 24 | r << 16 | g << 8 | b;
                            for (int c = 0; c < 4; ++c) fast[size_t(i) * 4 + size_t(c)] = uint8_t(next());
                        }
                        plain = fast;
                        k.row(fast.data(), src.data(), n);
                        k.scalar(plain.data(), src.data(), n);
                        ASSERT_EQ(fast, plain) << "run of " << length << " at " << start << ", alpha " << runAlpha
                                               << " among " << otherAlpha;
                    }
    }
}

TEST(Blend, FillRowWritesThePixelAndNothingPastTheRow) {
    for (int n : {0, 1, 3, 4, 5, 8, 13}) {
        std::vector<uint8_t> row(static_cast<size_t>(n + 2) * 4, 0xAB);
        const uint8_t bytes[4] = {1, 2, 3, 255};
        uint32_t pixel;
        std::memcpy(&pixel, bytes, 4);
        engine::blend::FillRow(row.data() + 4, pixel, n);
        for (int i = 0; i < n + 2; ++i)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(row[size_t(i) * 4 + size_t(c)], i == 0 || i == n + 1 ? 0xAB : bytes[c])
                    << n << " pixels, pixel " << i;
    }
}

}  // namespace

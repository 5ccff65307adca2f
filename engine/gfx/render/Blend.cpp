// The row blend behind Renderer::BlendIntoFrame. x/255 for x up to 255 * 255
// is (x + 1 + (x >> 8)) >> 8 exactly, which is what lets 16-bit lanes give
// the same bytes as the scalar division.
#include "engine/gfx/render/Blend.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Turns on the vector kernels, the four-pixel fill and the dispatching definitions at the end of
// the file. Where it is not set, the public row functions forward straight to the scalar loops.
#define TOLLWAY_BLEND_X86 1
#endif

namespace engine::blend {

// Expects colours no larger than their alpha. Then r <= a and k * d / 255 <= 255 - a, so each sum
// stays within 255 and the narrowing casts lose nothing.
void PremultipliedRowScalar(uint8_t* d, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i, ++src, d += 4) {
        const uint32_t p = *src, a = p >> 24;
        // A clear premultiplied pixel is zero in every channel, and k = 255 would give back d
        // unchanged, so skipping it saves the work without changing the result.
        if (a == 0) continue;
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // With k = 0 the formula gives the source itself, so this is a shortcut and not a special
        // result, unlike the same test in the two straight rows.
        if (a == 255) {
            d[0] = uint8_t(r);
            d[1] = uint8_t(g);
            d[2] = uint8_t(b);
            d[3] = 255;
            continue;
        }
        // For a = 128, r = 100 and d[0] = 200: k = 127, 127 * 200 / 255 = 99 after truncation, and
        // the byte becomes 199.
        const uint32_t k = 255 - a;
        d[0] = uint8_t(r + k * d[0] / 255);
        d[1] = uint8_t(g + k * d[1] / 255);
        d[2] = uint8_t(b + k * d[2] / 255);
        d[3] = uint8_t(a + k * d[3] / 255);
    }
}

// The colours are weighted by a and 256 - a, which add up to 256, so a shift by 8 replaces the
// division. The largest sum is 255 * 256 = 65280, which gives 255.
void StraightRowScalar(uint8_t* d, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i, ++src, d += 4) {
        const uint32_t p = *src, a = p >> 24;
        // This test is needed for the result: at a = 0 the colour formula returns d, but the alpha
        // one would turn 255 into 255 * 255 >> 8 = 254.
        if (a == 0) continue;
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The copy is needed too: at a = 255 the formula still gives the frame a weight of 1, and
        // s = 200 over d = 100 would come out as 51100 >> 8 = 199.
        if (a == 255) {
            d[0] = uint8_t(r);
            d[1] = uint8_t(g);
            d[2] = uint8_t(b);
            d[3] = 255;
            continue;
        }
        // For a = 128, s = 200 and d = 100 the sum is 25600 + 12800 = 38400, and 38400 >> 8 = 150.
        const uint32_t k = 256 - a;
        d[0] = uint8_t((r * a + k * d[0]) >> 8);
        d[1] = uint8_t((g * a + k * d[1]) >> 8);
        d[2] = uint8_t((b * a + k * d[2]) >> 8);
        // Alpha uses 255 - a, not k, so that the sum cannot pass 255. For a = 128 over 255 it is
        // 128 + (32385 >> 8) = 254.
        d[3] = uint8_t(a + ((255 - a) * d[3] >> 8));
    }
}

// Reads src in the same a, r, g, b layout as the other rows; only the arithmetic differs. Each
// product is shifted on its own, so both fractions are dropped before the sum.
void StraightSameOrderRowScalar(uint8_t* d, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i, ++src, d += 4) {
        const uint32_t p = *src, a = p >> 24;
        // Without this skip every channel of a clear pixel would be scaled by 255 / 256, and 100
        // would become 25500 >> 8 = 99 on each blend.
        if (a == 0) continue;
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a == 255) {
            d[0] = uint8_t(r);
            d[1] = uint8_t(g);
            d[2] = uint8_t(b);
            d[3] = 255;
            continue;
        }
        // For a = 128, s = 200 and d = 100: 25600 >> 8 = 100 and 12700 >> 8 = 49 give 149, one
        // less than StraightRowScalar gives for the same input.
        const uint32_t k = 255 - a;
        d[0] = uint8_t((r * a >> 8) + (k * d[0] >> 8));
        d[1] = uint8_t((g * a >> 8) + (k * d[1] >> 8));
        d[2] = uint8_t((b * a >> 8) + (k * d[2] >> 8));
        d[3] = uint8_t((255 * a >> 8) + (k * d[3] >> 8));
    }
}

// The pixel is stored as it is, with no channel reordering, so the caller must already have its
// bytes in frame order. Nothing is written when n is zero or negative.
void FillRow(uint8_t* d, uint32_t pixel, int n) {
    int i = 0;
#ifdef TOLLWAY_BLEND_X86
    // Four pixels a store: the compiler leaves a loop of unknown length scalar.
    const __m128i v = _mm_set1_epi32(int(pixel));
    // The bound i + 4 <= n keeps a store from running past the row. For n = 10 it writes pixels 0
    // to 7 and leaves 8 and 9 to the loop below.
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(i) * 4), v);
#endif
    // Continues from the i the vector loop reached, or from 0 without it. Going through memcpy
    // means d needs no four-byte alignment.
    for (; i < n; ++i) std::memcpy(d + size_t(i) * 4, &pixel, 4);
}

#ifdef TOLLWAY_BLEND_X86
namespace {

// Most of a kept picture is either fully covered or fully clear: whole runs
// of such pixels skip the arithmetic, with the bytes the lanes would give
// (a clear pixel leaves the frame, a covered one is the source reordered).
__attribute__((target("avx2"))) inline bool AllClear8(__m256i s) {
    // testz returns 1 when the AND of its operands is zero in every bit, so one pixel with any
    // alpha at all makes this false.
    return _mm256_testz_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
}
__attribute__((target("avx2"))) inline bool AllCovered8(__m256i s) {
    // A covered pixel becomes a lane of ones after the compare. The byte mask then has all 32 bits
    // set, which reads as -1 in an int.
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1;
}
// All bits set in the first `count` (below 8) of eight 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i TailLanes(int count) {
    // For count = 3 the compares 3 > 0, 3 > 1 and 3 > 2 hold and the rest fail, which selects the
    // first three lanes.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
// The last `count` (below 8) pixels of a row through the lanes of `row`,
// from a scratch copy taken with masked loads (no call per row for them):
// padding pixels are see-through, so they change nothing.
__attribute__((target("avx2"))) void TailAvx2(void (*row)(uint8_t*, const uint32_t*, int), uint8_t* d,
                                              const uint32_t* src, int count) {
    // The mask bounds every access to the caller's memory: lanes outside it are neither read nor
    // written, so the row may end right at the end of a buffer.
    const __m256i lanes = TailLanes(count);
    alignas(32) uint32_t s8[8];
    alignas(32) uint8_t d8[32];
    // A masked load puts zero in the lanes left out, so the padding pixels have alpha 0, which
    // every row kernel leaves alone.
    _mm256_store_si256(reinterpret_cast<__m256i*>(s8), _mm256_maskload_epi32(reinterpret_cast<const int*>(src), lanes));
    _mm256_store_si256(reinterpret_cast<__m256i*>(d8), _mm256_maskload_epi32(reinterpret_cast<const int*>(d), lanes));
    // The callers pass themselves as `row`. With exactly 8 pixels their loop ends at i == n, so
    // they do not come back here and the recursion stops after one level.
    row(d8, s8, 8);
    // Writes back the selected pixels only; the padding in d8 is dropped.
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d), lanes, _mm256_load_si256(reinterpret_cast<const __m256i*>(d8)));
}
// a << 24 | r << 16 | g << 8 | b to the bytes r, g, b, a.
__attribute__((target("avx2"))) inline __m256i FrameOrder8(__m256i s) {
    // In memory a source pixel is the bytes b, g, r, a, so picking 2, 1, 0, 3 gives r, g, b, a.
    // The shuffle works inside each 128-bit half, which is why the sixteen indices appear twice.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(s, order);
}
inline bool AllClear4(__m128i s) {
    // SSE2 has no single test for zero, so the alphas are compared with zero and the sixteen byte
    // signs collected; 0xFFFF means that all four pixels matched.
    return _mm_movemask_epi8(
               _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128())) == 0xFFFF;
}
inline bool AllCovered4(__m128i s) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF;
}
// SSE2 has no byte shuffle, so red and blue trade places by shifts while green and alpha stay. The
// pixel 0x80102030 splits into ga = 0x80002000 and rb = 0x00100030, and comes out as 0x80302010,
// in memory 10 20 30 80.
inline __m128i FrameOrder4(__m128i s) {
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i ga = _mm_andnot_si128(rbMask, s);
    const __m128i rb = _mm_and_si128(s, rbMask);
    return _mm_or_si128(ga, _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), rbMask));
}

// The straight blend of four pixels in 16-bit lanes: every lane is
// (S * fs + D * fd) >> 8, with S, fs, fd = colour, a, 256 - a for the colours
// and a, 256, 255 - a for the alpha, which never passes 65280. The ends of
// the alpha range are picked afterwards.
inline __m128i Straight4Sse2(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    // The same red and blue exchange as in FrameOrder4, written out here because the reordered
    // pixels feed both the arithmetic and the final choice.
    const __m128i ga = _mm_andnot_si128(rbMask, s);
    const __m128i rb = _mm_and_si128(s, rbMask);
    const __m128i swapped =
        _mm_or_si128(ga, _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), rbMask));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i sv = swapped;  // its alpha lane is a already
    // Factors per pixel as 16-bit lanes (r, g | b, alpha).
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    // Alpha's own factor is 256, so its lane holds a * 256 + (255 - a) * d. Shifted by 8 this
    // equals a + ((255 - a) * d >> 8), the scalar alpha formula.
    const __m128i fsRG = a2, fsBA = _mm_or_si128(a, _mm_set1_epi32(256 << 16));
    const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(256), a);
    // Red, green and blue take 256 - a as the frame's factor; the upper half of fdBA takes 255 - a
    // for alpha.
    const __m128i fdRG = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
    const __m128i fdBA = _mm_or_si128(inv, _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(255), a), 16));
    // Pixel i's factors to the 64 bits its four lanes take after the unpack.
    const __m128i fsLo = _mm_unpacklo_epi32(fsRG, fsBA), fsHi = _mm_unpackhi_epi32(fsRG, fsBA);
    // Interleaving the two halves gives each pixel the factors r, g, b, alpha in that order,
    // matching the channel order of the bytes widened below.
    const __m128i fdLo = _mm_unpacklo_epi32(fdRG, fdBA), fdHi = _mm_unpackhi_epi32(fdRG, fdBA);
    // The sums use the full unsigned 16-bit range: 38400 would be negative as a signed lane. The
    // shift must therefore be the logical one, not the arithmetic one.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), fsLo),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), fdLo)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), fsHi),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), fdHi)),
                                      8);
    // No lane is above 255 after the shift, so the saturating pack changes no value. It also puts
    // pixels 0 and 1 from lo before 2 and 3 from hi.
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    // A group can hold clear, covered and partial pixels together, so the scalar row's two early
    // exits become per-pixel masks here.
    const __m128i none = _mm_cmpeq_epi32(a, zero), full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i out = _mm_or_si128(_mm_and_si128(full, swapped), _mm_andnot_si128(full, mixed));
    // Clear pixels take the old frame bytes last, which keeps their alpha from losing one in the
    // formula.
    return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}

// Whole groups of four go through the lanes and the last one to three pixels through the scalar
// row. For n = 10 that is two groups and two scalar pixels. Neither pointer has to be aligned.
void StraightSse2(uint8_t* d, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* dp = reinterpret_cast<__m128i*>(d + size_t(i) * 4);
        // Tested before the frame is loaded, so a clear run costs one read of the source and no
        // access to the destination.
        if (AllClear4(s)) continue;
        if (AllCovered4(s)) {
            _mm_storeu_si128(dp, FrameOrder4(s));
            continue;
        }
        _mm_storeu_si128(dp, Straight4Sse2(s, _mm_loadu_si128(dp)));
    }
    // i is a multiple of four here. When nothing is left the count is 0 and the scalar loop does
    // not run.
    StraightRowScalar(d + size_t(i) * 4, src + i, n - i);
}

// The arithmetic of Straight4Sse2 on eight pixels at a time, with the remainder sent through
// TailAvx2. A change to the formula has to be made in both and in StraightRowScalar, or the paths
// stop giving equal bytes.
__attribute__((target("avx2"))) void StraightAvx2(uint8_t* d, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i c256 = _mm256_set1_epi32(256), c255 = _mm256_set1_epi32(255);
    const __m256i c256hi = _mm256_set1_epi32(256 << 16);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* dp = reinterpret_cast<__m256i*>(d + size_t(i) * 4);
        if (AllClear8(s)) continue;
        if (AllCovered8(s)) {
            _mm256_storeu_si256(dp, FrameOrder8(s));
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        const __m256i ga = _mm256_andnot_si256(rbMask, s);
        const __m256i rb = _mm256_and_si256(s, rbMask);
        const __m256i swapped = _mm256_or_si256(
            ga, _mm256_and_si256(_mm256_or_si256(_mm256_slli_epi32(rb, 16), _mm256_srli_epi32(rb, 16)), rbMask));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i sv = swapped;
        // As in the four-pixel version, a multiplies the three colours and 256 the alpha lane,
        // whose source byte is already a.
        const __m256i fsRG = _mm256_or_si256(a, _mm256_slli_epi32(a, 16)), fsBA = _mm256_or_si256(a, c256hi);
        const __m256i inv = _mm256_sub_epi32(c256, a);
        const __m256i fdRG = _mm256_or_si256(inv, _mm256_slli_epi32(inv, 16));
        const __m256i fdBA = _mm256_or_si256(inv, _mm256_slli_epi32(_mm256_sub_epi32(c255, a), 16));
        // The unpacks work within each 128-bit half, like the ones on the pixels.
        const __m256i fsLo = _mm256_unpacklo_epi32(fsRG, fsBA), fsHi = _mm256_unpackhi_epi32(fsRG, fsBA);
        const __m256i fdLo = _mm256_unpacklo_epi32(fdRG, fdBA), fdHi = _mm256_unpackhi_epi32(fdRG, fdBA);
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), fsLo),
                                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), fdLo)),
                                             8);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), fsHi),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), fdHi)),
                                             8);
        // The pack also works within each 128-bit half, so it undoes the split made by the unpacks
        // and the pixels end up in their first order without a permute.
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        const __m256i none = _mm256_cmpeq_epi32(a, zero), full = _mm256_cmpeq_epi32(a, c255);
        // blendv looks at the top bit of each mask byte. The compares fill whole pixels with ones
        // or zeros, so a pixel is always taken complete.
        const __m256i out = _mm256_blendv_epi8(mixed, swapped, full);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(out, dv, none));
    }
    // Skipped for a multiple of eight, so TailAvx2 sees counts from 1 to 7 only.
    if (i < n) TailAvx2(StraightAvx2, d + size_t(i) * 4, src + i, n - i);
}

// Four pixels: the source's channels reordered to the frame's, its alpha's
// complement spread over each pixel's four 16-bit lanes.
inline __m128i Blend4Sse2(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i ga = _mm_andnot_si128(rbMask, s);
    const __m128i rb = _mm_and_si128(s, rbMask);
    const __m128i swapped =
        _mm_or_si128(ga, _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), rbMask));
    // The complement is at most 255, so its product with a frame byte is at most 65025 and fits an
    // unsigned 16-bit lane.
    const __m128i k = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    // All four channels share one factor, so doubling kk to 64 bits per pixel is enough; the
    // straight blends need separate factors for alpha.
    const __m128i kLo = _mm_unpacklo_epi32(kk, kk), kHi = _mm_unpackhi_epi32(kk, kk);
    const __m128i one = _mm_set1_epi16(1);
    __m128i tLo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo);
    __m128i tHi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi);
    // The exact division by 255 from the top of the file. For 127 * 200 = 25400: 25400 + 1 + 99 =
    // 25500, and 25500 >> 8 = 99. The largest case, 65025 + 1 + 254 = 65280, still fits the lane.
    tLo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tLo, one), _mm_srli_epi16(tLo, 8)), 8);
    tHi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tHi, one), _mm_srli_epi16(tHi, 8)), 8);
    // The byte add wraps just as the scalar casts do. No masks are needed for the ends: a = 255
    // gives k = 0, and a clear premultiplied pixel adds zero to the unchanged frame.
    return _mm_add_epi8(swapped, _mm_packus_epi16(tLo, tHi));
}

// The loop of StraightSse2 with the premultiplied blend. Here the two run tests only save time, as
// Blend4Sse2 gives the same bytes for such pixels.
void RowSse2(uint8_t* d, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* dp = reinterpret_cast<__m128i*>(d + size_t(i) * 4);
        if (AllClear4(s)) continue;
        if (AllCovered4(s)) {
            _mm_storeu_si128(dp, FrameOrder4(s));
            continue;
        }
        _mm_storeu_si128(dp, Blend4Sse2(s, _mm_loadu_si128(dp)));
    }
    PremultipliedRowScalar(d + size_t(i) * 4, src + i, n - i);
}

// Blend4Sse2 widened to eight pixels, with the constants loaded once before the loop. It has to
// stay equal, byte for byte, to PremultipliedRowScalar.
__attribute__((target("avx2"))) void RowAvx2(uint8_t* d, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i one = _mm256_set1_epi16(1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* dp = reinterpret_cast<__m256i*>(d + size_t(i) * 4);
        if (AllClear8(s)) continue;
        if (AllCovered8(s)) {
            _mm256_storeu_si256(dp, FrameOrder8(s));
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        const __m256i ga = _mm256_andnot_si256(rbMask, s);
        const __m256i rb = _mm256_and_si256(s, rbMask);
        const __m256i swapped = _mm256_or_si256(
            ga, _mm256_and_si256(_mm256_or_si256(_mm256_slli_epi32(rb, 16), _mm256_srli_epi32(rb, 16)), rbMask));
        const __m256i k = _mm256_sub_epi32(c255, _mm256_srli_epi32(s, 24));
        const __m256i kk = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
        // The unpacks work within each 128-bit half, like the ones on dv.
        const __m256i kLo = _mm256_unpacklo_epi32(kk, kk), kHi = _mm256_unpackhi_epi32(kk, kk);
        __m256i tLo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), kLo);
        __m256i tHi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), kHi);
        // The 16-bit division by 255 as in Blend4Sse2, on sixteen lanes at once.
        tLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(tLo, one), _mm256_srli_epi16(tLo, 8)), 8);
        tHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(tHi, one), _mm256_srli_epi16(tHi, 8)), 8);
        _mm256_storeu_si256(dp, _mm256_add_epi8(swapped, _mm256_packus_epi16(tLo, tHi)));
    }
    // RowAvx2 passes itself, so the last pixels take the same arithmetic as the rest of the row.
    if (i < n) TailAvx2(RowAvx2, d + size_t(i) * 4, src + i, n - i);
}

// Every lane is (S * a >> 8) + (D * (255 - a) >> 8), S being 255 in the
// alpha lane; the ends of the alpha range are picked afterwards.
inline __m128i SameOrder4Sse2(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i ga = _mm_andnot_si128(rbMask, s);
    const __m128i rb = _mm_and_si128(s, rbMask);
    const __m128i swapped =
        _mm_or_si128(ga, _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), rbMask));
    // The alpha byte is replaced by 255 for the products, since the scalar row computes 255 * a >>
    // 8 there and not a itself.
    const __m128i sv = _mm_or_si128(swapped, _mm_set1_epi32(int(0xFF000000u)));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i k = _mm_sub_epi32(_mm_set1_epi32(255), a);
    const __m128i aa = _mm_or_si128(a, _mm_slli_epi32(a, 16)), kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i aLo = _mm_unpacklo_epi32(aa, aa), aHi = _mm_unpackhi_epi32(aa, aa);
    const __m128i kLo = _mm_unpacklo_epi32(kk, kk), kHi = _mm_unpackhi_epi32(kk, kk);
    // Each product is shifted before the add, as in the scalar row. For s = 201, a = 128 and d =
    // 100 this gives 100 + 49 = 149, while adding first would give 38428 >> 8 = 150.
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), aLo), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLo), 8));
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), aHi), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHi), 8));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i none = _mm_cmpeq_epi32(a, zero), full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    // Covered pixels come from the reordered source, because the formula would lower 200 to 200 *
    // 255 >> 8 = 199.
    const __m128i out = _mm_or_si128(_mm_and_si128(full, swapped), _mm_andnot_si128(full, mixed));
    return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}

// Differs from StraightSse2 only in the blend it calls and in the scalar row that finishes it; the
// two must be the matching pair.
void SameOrderSse2(uint8_t* d, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* dp = reinterpret_cast<__m128i*>(d + size_t(i) * 4);
        if (AllClear4(s)) continue;
        if (AllCovered4(s)) {
            _mm_storeu_si128(dp, FrameOrder4(s));
            continue;
        }
        _mm_storeu_si128(dp, SameOrder4Sse2(s, _mm_loadu_si128(dp)));
    }
    StraightSameOrderRowScalar(d + size_t(i) * 4, src + i, n - i);
}

// Eight-pixel form of SameOrder4Sse2, held to the bytes of StraightSameOrderRowScalar.
__attribute__((target("avx2"))) void SameOrderAvx2(uint8_t* d, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i c255 = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* dp = reinterpret_cast<__m256i*>(d + size_t(i) * 4);
        if (AllClear8(s)) continue;
        if (AllCovered8(s)) {
            _mm256_storeu_si256(dp, FrameOrder8(s));
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        const __m256i ga = _mm256_andnot_si256(rbMask, s);
        const __m256i rb = _mm256_and_si256(s, rbMask);
        const __m256i swapped = _mm256_or_si256(
            ga, _mm256_and_si256(_mm256_or_si256(_mm256_slli_epi32(rb, 16), _mm256_srli_epi32(rb, 16)), rbMask));
        const __m256i sv = _mm256_or_si256(swapped, alpha);
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i k = _mm256_sub_epi32(c255, a);
        const __m256i aa = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i kk = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
        // The unpacks work within each 128-bit half, like the ones on the pixels.
        const __m256i aLo = _mm256_unpacklo_epi32(aa, aa), aHi = _mm256_unpackhi_epi32(aa, aa);
        const __m256i kLo = _mm256_unpacklo_epi32(kk, kk), kHi = _mm256_unpackhi_epi32(kk, kk);
        // Two separate shifts and then the add, never one shift of the sum, to keep the scalar
        // row's rounding.
        const __m256i lo =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), aLo), 8),
                             _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), kLo), 8));
        const __m256i hi =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), aHi), 8),
                             _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), kHi), 8));
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        const __m256i none = _mm256_cmpeq_epi32(a, zero), full = _mm256_cmpeq_epi32(a, c255);
        const __m256i out = _mm256_blendv_epi8(mixed, swapped, full);
        // The clear pixels are restored from dv last, since the formula would take up to one off
        // each of their channels.
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(out, dv, none));
    }
    if (i < n) TailAvx2(SameOrderAvx2, d + size_t(i) * 4, src + i, n - i);
}

using RowFn = void (*)(uint8_t*, const uint32_t*, int);

// One instruction set's three kernels kept together with its name, so PathName describes all the
// row functions and they cannot end up on different paths.
struct Choice {
    RowFn fn;
    RowFn straight;
    RowFn sameOrder;
    const char* name;
};

// The cpu_init call has to come before the supports query if this can run ahead of the program's
// constructors; later it does no harm.
Choice Pick() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return {RowAvx2, StraightAvx2, SameOrderAvx2, "avx2"};
    return {RowSse2, StraightSse2, SameOrderSse2, "sse2"};
}

// The local static is set up once, on the first call from any of the functions below, and C++
// makes that initialisation safe between threads.
const Choice& Chosen() {
    static const Choice c = Pick();
    return c;
}

}  // namespace

// Each row costs one indirect call, so the choice is made per row and never per pixel.
void PremultipliedRow(uint8_t* dst, const uint32_t* src, int n) { Chosen().fn(dst, src, n); }
void StraightRow(uint8_t* dst, const uint32_t* src, int n) { Chosen().straight(dst, src, n); }
void StraightSameOrderRow(uint8_t* dst, const uint32_t* src, int n) { Chosen().sameOrder(dst, src, n); }
const char* PathName() { return Chosen().name; }
#else
// Without the x86 kernels the scalar loops are the implementation and no choice is made at run
// time.
void PremultipliedRow(uint8_t* dst, const uint32_t* src, int n) { PremultipliedRowScalar(dst, src, n); }
void StraightRow(uint8_t* dst, const uint32_t* src, int n) { StraightRowScalar(dst, src, n); }
void StraightSameOrderRow(uint8_t* dst, const uint32_t* src, int n) { StraightSameOrderRowScalar(dst, src, n); }
const char* PathName() { return "scalar"; }
#endif

}  // namespace engine::blend

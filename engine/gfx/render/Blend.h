// Compositing of premultiplied pictures onto the software frame, one row at a
// time, with the instructions the processor has (picked once, at first use).
// Every path gives the same bytes as the plain formula
//   out = src + (255 - srcAlpha) * dst / 255   (integer division, per channel)
// so a screenshot does not depend on the machine that took it.
#pragma once

#include <cstdint>

namespace engine::blend {

// src: n pixels as a << 24 | r << 16 | g << 8 | b, colours already times
// alpha; dst: n pixels as bytes r, g, b, a.
void PremultipliedRow(uint8_t* dst, const uint32_t* src, int n);

// The plain formula, pixel by pixel: the reference the others are held to.
void PremultipliedRowScalar(uint8_t* dst, const uint32_t* src, int n);

// A picture with its alpha beside its colours (not premultiplied), blended
// the way the software back-end's plain copy of such a picture does it:
// colours  out = (s * a + d * (256 - a)) >> 8,  alpha  out = a + (d * (255 - a)) >> 8,
// but a == 0 leaves the pixel and a == 255 copies the source. Same bytes on
// every path. src and dst as for PremultipliedRow.
void StraightRow(uint8_t* dst, const uint32_t* src, int n);
void StraightRowScalar(uint8_t* dst, const uint32_t* src, int n);
// The same when the picture's bytes are in the frame's order, for which the
// back-end blends otherwise: colours  out = (s * a >> 8) + (d * (255 - a) >> 8),
// alpha  out = (255 * a >> 8) + (d * (255 - a) >> 8), and the same two ends.
void StraightSameOrderRow(uint8_t* dst, const uint32_t* src, int n);
void StraightSameOrderRowScalar(uint8_t* dst, const uint32_t* src, int n);

// n copies of one pixel whose bytes, in memory order, are those of `pixel`.
void FillRow(uint8_t* dst, uint32_t pixel, int n);

// Which path the rows take here: "avx2", "sse2" or "scalar".
const char* PathName();

}  // namespace engine::blend

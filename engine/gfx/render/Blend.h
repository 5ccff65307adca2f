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

// Which path PremultipliedRow takes here: "avx2", "sse2" or "scalar".
const char* PathName();

}  // namespace engine::blend

// The vectorised row blend against the plain formula it replaces: every
// source alpha, colours at and below it (premultiplied), destinations across
// the range, and row lengths that end inside a vector.
#include <cstdint>
#include <vector>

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

}  // namespace

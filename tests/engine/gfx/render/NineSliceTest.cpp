// Nine-slice panels: no gaps between the pieces wherever the panel lands, and
// corners that keep their size.
#include <SDL.h>

#include "RenderFixture.h"

using namespace engine;
using rendertest::Near;

namespace {

class NineSliceTest : public rendertest::RenderTest {
protected:
    void SetUp() override { Start(160, 120); }

    // A white picture with a red 8-px frame, so corners and edges show.
    TexturePtr Framed() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_Rect inner{8, 8, 16, 16};
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        TexturePtr t = Texture::FromSurface(renderer().sdl(), s, "framed");
        SDL_FreeSurface(s);
        return t;
    }
};

struct SliceCase {
    const char* label;
    Rect dst;
    float borderScale;
};

TEST_F(NineSliceTest, PiecesMeetWithoutGapsAtAnyOffset) {
    const SliceCase cases[] = {
        {"whole pixels", {10, 10, 100, 80}, 1.f},
        {"fractional origin", {10.4f, 10.6f, 100.f, 80.f}, 1.f},
        {"fractional size", {10.f, 10.f, 100.3f, 80.7f}, 1.f},
        {"fractional everything", {12.55f, 9.45f, 101.35f, 77.65f}, 0.73f},
        {"scaled corners", {7.5f, 20.5f, 120.5f, 60.5f}, 1.37f},
    };
    TexturePtr tex = Framed();
    ASSERT_TRUE(tex);
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.label);
        renderer().Clear(Color{0, 0, 0, 1});
        renderer().DrawTextureSliced(*tex, c.dst, Rect{8, 8, 8, 8}, c.borderScale);
        const Image img = renderer().ReadPixels();
        // Every pixel whose centre lies a pixel inside the panel is painted:
        // a seam shows as a black row or column.
        int gaps = 0;
        for (int y = int(std::ceil(c.dst.y + 1)); y < int(c.dst.y + c.dst.h - 1); ++y)
            for (int x = int(std::ceil(c.dst.x + 1)); x < int(c.dst.x + c.dst.w - 1); ++x)
                if (Near(img.At(x, y), Color{0, 0, 0, 1})) ++gaps;
        EXPECT_EQ(gaps, 0);
        // Nothing spills a pixel beyond the panel.
        EXPECT_TRUE(Near(img.At(int(c.dst.x) - 2, int(c.dst.y + c.dst.h / 2)), Color{0, 0, 0, 1}));
        EXPECT_TRUE(Near(img.At(int(c.dst.x + c.dst.w) + 2, int(c.dst.y + c.dst.h / 2)), Color{0, 0, 0, 1}));
        // The centre stretches the middle of the picture; the frame keeps its
        // corner colour.
        EXPECT_TRUE(Near(img.At(int(c.dst.x + c.dst.w / 2), int(c.dst.y + c.dst.h / 2)), Color{1, 1, 1, 1}));
        EXPECT_TRUE(Near(img.At(int(c.dst.x) + 2, int(c.dst.y) + 2), Color{1, 0, 0, 1}));
    }
}

TEST_F(NineSliceTest, CornersKeepTheirScaledSize) {
    TexturePtr tex = Framed();
    ASSERT_TRUE(tex);
    renderer().Clear(Color{0, 0, 0, 1});
    // Border 8 at scale 2 = 16 px of red frame on every side.
    renderer().DrawTextureSliced(*tex, Rect{20, 20, 120, 80}, Rect{8, 8, 8, 8}, 2.f);
    const Image img = renderer().ReadPixels();
    EXPECT_TRUE(Near(img.At(20 + 14, 60), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(img.At(20 + 18, 60), Color{1, 1, 1, 1}));
    EXPECT_TRUE(Near(img.At(140 - 15, 60), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(img.At(140 - 19, 60), Color{1, 1, 1, 1}));
    EXPECT_TRUE(Near(img.At(80, 100 - 15), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(img.At(80, 100 - 19), Color{1, 1, 1, 1}));
}

}  // namespace

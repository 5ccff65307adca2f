// Immediate-mode drawing: partial fills, nested clips, read-back to PNG.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/gfx/Drawable.h"

using namespace engine;
using rendertest::Near;

namespace {

class RendererTest : public rendertest::RenderTest {
protected:
    // The size is relied on below: back-end surfaces are 100x100, and failure messages turn a byte
    // index into a position with % 100 and / 100.
    void SetUp() override { Start(100, 100); }
    TexturePtr Red() { return renderer().textures().Get("art/red_square.svg", 100); }
    // 16x16, colour and opacity varying over the picture.
    TexturePtr Gradient() {
        // Alpha runs with x from 0 in the first column to 15 * 17 = 255 in the last, so a single
        // picture holds clear, partly covered and opaque pixels. Red grows with x and green with
        // y, which makes a shifted or flipped copy show.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Rows are stepped by pitch because a surface may pad them. RGBA32 fixes the byte
                // order as red, green, blue, alpha on either endianness.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = uint8_t(x * 16);
                p[1] = uint8_t(y * 16);
                p[2] = uint8_t(255 - x * 8);
                p[3] = uint8_t(x * 17);
            }
        TexturePtr t = Texture::FromSurface(renderer().sdl(), s, "gradient");
        SDL_FreeSurface(s);
        return t;
    }
};

// The origin is a plain int because its meaning depends on the method: the cases cast it from
// OriginHorizontal, OriginVertical or Origin360.
struct FillCase {
    const char* label;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Probe points (render pixels) inside the 100x100 picture and whether each
    // must be painted.
    std::vector<std::pair<Vec2, bool>> probes;
};

TEST_F(RendererTest, FilledImagesPaintOnlyTheFilledPart) {
    // Radial probes are angles about the centre (50, 50), with y growing downwards. An eighth
    // clockwise from the right spans 0 to 45 degrees below the horizontal: (95, 60) is 45 right
    // and 10 down, about 13 degrees, so painted; (60, 95) is about 77 degrees, so not. Three
    // quarters clockwise from the bottom pass left, top and right and leave only the lower right
    // quarter empty.
    const std::vector<FillCase> cases = {
        {"horizontal half from left",
         FillMethod::Horizontal,
         int(OriginHorizontal::Left),
         true,
         0.5f,
         {{{10, 50}, true}, {{45, 50}, true}, {{55, 50}, false}, {{90, 50}, false}}},
        {"horizontal quarter from right",
         FillMethod::Horizontal,
         int(OriginHorizontal::Right),
         true,
         0.25f,
         {{{90, 50}, true}, {{70, 50}, false}, {{10, 50}, false}}},
        {"vertical half from bottom",
         FillMethod::Vertical,
         int(OriginVertical::Bottom),
         true,
         0.5f,
         {{{50, 90}, true}, {{50, 10}, false}}},
        {"radial quarter from top clockwise",
         FillMethod::Radial360,
         int(Origin360::Top),
         true,
         0.25f,
         {{{75, 25}, true}, {{95, 45}, true}, {{25, 25}, false}, {{75, 75}, false}, {{25, 75}, false}}},
        {"radial quarter from top counter-clockwise",
         FillMethod::Radial360,
         int(Origin360::Top),
         false,
         0.25f,
         {{{25, 25}, true}, {{75, 25}, false}, {{25, 75}, false}}},
        {"radial three quarters from bottom clockwise",
         FillMethod::Radial360,
         int(Origin360::Bottom),
         true,
         0.75f,
         {{{25, 75}, true}, {{25, 25}, true}, {{75, 25}, true}, {{75, 75}, false}}},
        {"radial eighth from right clockwise",
         FillMethod::Radial360,
         int(Origin360::Right),
         true,
         0.125f,
         {{{95, 60}, true}, {{95, 40}, false}, {{60, 95}, false}}},
        {"empty", FillMethod::Radial360, int(Origin360::Top), true, 0.f, {{{75, 25}, false}, {{50, 50}, false}}},
        {"full", FillMethod::Horizontal, 0, true, 1.f, {{{1, 1}, true}, {{98, 98}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from black, otherwise red left by the one before would satisfy its
        // painted probes.
        renderer().Clear(rendertest::kBackground);
        renderer().DrawTextureFilled(*Red(), Rect{0, 0, 100, 100}, c.method, c.amount, c.origin, c.clockwise);
        const Image img = renderer().ReadPixels();
        for (const auto& [p, painted] : c.probes) {
            const Color got = img.At(int(p.x), int(p.y));
            EXPECT_TRUE(Near(got, painted ? Color{1, 0, 0, 1} : rendertest::kBackground))
                << "at " << p.x << "," << p.y << " got " << rendertest::Describe(got);
        }
    }
}

TEST_F(RendererTest, NestedClipsIntersectAndPopRestores) {
    renderer().Clear(rendertest::kBackground);
    renderer().PushClip(Rect{0, 0, 60, 60});
    // The two clips share only 40 to 60 on both axes. The green fill covers the whole frame, so
    // where it lands shows exactly which clip was in force.
    renderer().PushClip(Rect{40, 40, 60, 60});
    renderer().FillRect(Rect{0, 0, 100, 100}, Color{0, 1, 0, 1});
    renderer().PopClip();
    EXPECT_EQ(renderer().currentClip(), (Rect{0, 0, 60, 60}));
    // This square lies in the outer clip but outside the shared part. It appears only if the pop
    // really widened drawing again, not just the value that currentClip reports.
    renderer().FillRect(Rect{0, 0, 10, 10}, Color{0, 0, 1, 1});
    renderer().PopClip();
    EXPECT_FALSE(renderer().hasClip());
    const Image img = renderer().ReadPixels();
    EXPECT_TRUE(Near(img.At(50, 50), Color{0, 1, 0, 1}));        // inside both
    EXPECT_TRUE(Near(img.At(30, 30), rendertest::kBackground));  // only in the outer
    EXPECT_TRUE(Near(img.At(70, 70), rendertest::kBackground));  // only in the inner
    EXPECT_TRUE(Near(img.At(5, 5), Color{0, 0, 1, 1}));

    // Disjoint clips leave nothing to draw, including for textures.
    renderer().Clear(rendertest::kBackground);
    renderer().PushClip(Rect{0, 0, 10, 10});
    // These clips have no common area. An empty intersection must block drawing rather than count
    // as having no clip; (55, 55) lies in the inner clip alone and would turn red if the inner
    // replaced the outer.
    renderer().PushClip(Rect{50, 50, 10, 10});
    renderer().DrawTexture(*Red(), nullptr, Rect{0, 0, 100, 100});
    renderer().PopClip();
    renderer().PopClip();
    EXPECT_TRUE(Near(renderer().ReadPixels().At(55, 55), rendertest::kBackground));
    renderer().PopClip();  // unbalanced: warned, harmless
    EXPECT_FALSE(logged.empty());
}

TEST_F(RendererTest, TintAlphaAndRotation) {
    renderer().Clear(rendertest::kBackground);
    // Half-transparent over black gives half the red.
    renderer().DrawTexture(*Red(), nullptr, Rect{0, 0, 50, 50}, Color{1, 1, 1, 0.5f});
    const Color half = renderer().ReadPixels().At(25, 25);
    EXPECT_NEAR(half.r, 0.5f, 0.03f);
    EXPECT_NEAR(half.g, 0.f, 0.02f);

    // A 20x80 upright bar turned 90 degrees about its centre lies flat.
    renderer().Clear(rendertest::kBackground);
    // The centre is (75, 50), so after the turn the bar spans x 35 to 115 and y 40 to 60, running
    // off the right edge. (45, 50) was outside the upright bar and is now red; (75, 15) was inside
    // it and is now black.
    renderer().DrawTexture(*Red(), nullptr, Rect{65, 10, 20, 80}, Color{1, 1, 1, 1}, 90.f);
    const Image rotated = renderer().ReadPixels();
    EXPECT_TRUE(Near(rotated.At(45, 50), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(rotated.At(75, 15), rendertest::kBackground));
}

TEST_F(RendererTest, ScreenshotRoundTripsThroughPng) {
    renderer().Clear(Color{0, 0, 1, 1});
    renderer().FillRect(Rect{10, 20, 30, 40}, Color{1, 1, 0, 1});
    const auto path = std::filesystem::temp_directory_path() / "tollway_render_shot.png";
    ASSERT_TRUE(renderer().SaveScreenshot(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // The loader picks the pixel format from the file, perhaps without alpha. Converting gives the
    // four bytes per pixel that px reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 100);
    EXPECT_EQ(rgba->h, 100);
    auto px = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    };
    // The yellow block covers x 10 to 39 and y 20 to 59. Its sides and offsets all differ, so
    // swapped axes or a flipped image would move it off one of the expected spots.
    EXPECT_TRUE(Near(px(15, 30), Color{1, 1, 0, 1}));
    EXPECT_TRUE(Near(px(80, 80), Color{0, 0, 1, 1}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    // A path that cannot be written must be reported through the return value and a logged
    // warning, not by throwing.
    EXPECT_FALSE(renderer().SaveScreenshot("/nonexistent-dir/x/shot.png"));
    EXPECT_FALSE(logged.empty());
}

// Drawn by the frame, with the tint the test sets between frames.
class Painter : public ScreenOverlay {
public:
    // Registering in the constructor is enough for the frame to call Draw. The callback is stored
    // before that, so it is in place by the time the overlay is known.
    explicit Painter(std::function<void(Renderer&, Color)> draw) : m_draw(std::move(draw)) { RegisterOverlay(); }
    void Draw(Renderer& r) override { m_draw(r, tint); }
    // Read at each Draw, so a value assigned between two frames takes effect in the next one
    // without registering again.
    Color tint{1, 1, 1, 1};

private:
    std::function<void(Renderer&, Color)> m_draw;
};

// The callback always receives the gradient. Cases that need another picture ignore that argument
// and capture their own.
struct KeptCase {
    const char* label;
    std::function<void(Renderer&, const Texture&, Color)> draw;
    Color tint, otherTint;
};

// Tinted, scaled and nine-slice pictures are kept finished from the second
// frame on; what reaches the frame must not change by a single bit, and a
// new tint must show at once.
TEST_F(RendererTest, KeptPicturesLandExactlyAsDrawnDirectly) {
    const TexturePtr gradient = Gradient();
    ASSERT_NE(gradient, nullptr);
    // Red and magenta: one opaque colour once the tint takes the blue out.
    SDL_Surface* two = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(two, nullptr);
    SDL_FillRect(two, nullptr, SDL_MapRGBA(two->format, 255, 0, 0, 255));
    // The left half becomes magenta and the right stays red. A tint of {1, 1, 0} multiplies blue
    // by zero, so both halves come out as (255, 0, 0) although the picture itself has two colours.
    const SDL_Rect half{0, 0, 2, 4};
    SDL_FillRect(two, &half, SDL_MapRGBA(two->format, 255, 0, 255, 255));
    const TexturePtr twoColours = Texture::FromSurface(renderer().sdl(), two, "two colours");
    SDL_FreeSurface(two);
    ASSERT_NE(twoColours, nullptr);
    // On the 16-pixel gradient this leaves a middle of 8x8. At scale 1 in a 70x50 box the corners
    // stay 4x4 and the middle stretches to 62x42.
    const Rect border{4, 4, 4, 4};
    const KeptCase cases[] = {
        {"scaled",
         [](Renderer& r, const Texture& t, Color c) {
             // A white tint leaves scaling from 16x16 and the fractional origin as the only work
             // to be kept.
             r.DrawTexture(t, nullptr, {10.3f, 12.6f, 45, 37}, c);
         },
         {1, 1, 1, 1},
         {1, 1, 1, 0.5f}},
        {"tinted",
         [](Renderer& r, const Texture& t, Color c) {
             // Drawn at its own size on whole pixels, so the tint alone is what changes the
             // picture.
             r.DrawTexture(t, nullptr, {20, 20, 16, 16}, c);
         },
         {0.9f, 0.5f, 0.2f, 0.8f},
         {0.2f, 0.9f, 0.5f, 1}},
        {"past the edge",
         [](Renderer& r, const Texture& t, Color c) {
             // Spans x -7 to 33 and y 80 to 120, so the left and bottom edges of the frame cut it.
             r.DrawTexture(t, nullptr, {-7, 80, 40, 40}, c);
         },
         {1, 1, 1, 1},
         {0.5f, 0.5f, 1, 1}},
        {"clipped",
         [](Renderer& r, const Texture& t, Color c) {
             // The clip lies wholly inside the 48x48 picture, so all four sides are cut. The pop
             // keeps the clip stack balanced from one frame to the next.
             r.PushClip({15, 15, 30, 30});
             r.DrawTexture(t, nullptr, {10, 10, 48, 48}, c);
             r.PopClip();
         },
         {0.7f, 0.7f, 0.7f, 0.9f},
         {1, 1, 1, 1}},
        {"nine-slice",
         [&](Renderer& r, const Texture& t, Color c) {
             r.DrawTextureSliced(t, {5, 30, 70, 50}, border, 1.f, c);
         },
         {1, 1, 1, 1},
         {0.6f, 0.8f, 1, 0.7f}},
        {"one colour under its tint",
         [&](Renderer& r, const Texture&, Color c) {
             r.DrawTexture(*twoColours, nullptr, {12.7f, 40.4f, 33.6f, 21.5f}, c);
         },
         {1, 1, 0, 1},
         {0.5f, 1, 0, 1}},
        {"one colour",
         [this](Renderer& r, const Texture&, Color c) {
             r.DrawTexture(*Red(), nullptr, {30, 5, 50, 60}, c);
         },
         {1, 1, 1, 0.5f},
         {0.5f, 1, 1, 1}},
    };
    Camera* cam = MakeCamera();
    // A background other than black makes transparent parts of the pictures visible in the bytes,
    // so wrong blending cannot hide in the comparison.
    cam->backgroundColor = Color{0.2f, 0.4f, 0.6f, 1};
    bool keptAny = false;
    for (const KeptCase& k : cases) {
        SCOPED_TRACE(k.label);
        // The painter lives for one pass of the loop, as does the case it refers to. Its drawing
        // has to end with it, or the next case's frames would contain both pictures.
        Painter painter([&](Renderer& r, Color c) { k.draw(r, *gradient, c); });
        painter.tint = k.tint;
        // The first frame with a given tint is the direct draw and serves as the reference. The
        // second is when a finished picture may be made, and the third is the one that can use it.
        const Image direct = Frame();
        Frame();
        const Image kept = Frame();
        // The raw bytes are compared instead of using Near, since its tolerance would hide the
        // one-step rounding differences this test looks for.
        EXPECT_EQ(kept.rgba, direct.rgba);
        // Counted over all cases, because a case need not be kept one by one. Without this the
        // test would also pass with keeping switched off.
        keptAny = keptAny || renderer().cachedDrawCount() > 0;
        painter.tint = k.otherTint;
        // The very first frame after the change must differ from the old picture; reusing the kept
        // one would make them equal. Two frames later the new tint must in turn match its own
        // direct draw.
        const Image retinted = Frame();
        EXPECT_NE(retinted.rgba, direct.rgba);
        Frame();
        EXPECT_EQ(Frame().rgba, retinted.rgba);
    }
    EXPECT_TRUE(keptAny) << "nothing was kept: the test compared direct draws only";
}

// With a viewport the rectangle is relative to its corner: x -4.5 becomes 12.5 in the frame and is
// then cut at 17.
struct SeeThroughFillCase {
    const char* label;
    Rect rect;
    bool viewport;  // drawn inside a viewport at (17, 9)
    bool clip;      // under a clip of fractional edges
};

// Fills are put into the frame by hand: over every kind of destination they
// must give the bytes the software back-end's own fill gives, blended or
// opaque, with the same covered pixels at fractional, clipped and off-frame
// edges; a clear covers the whole output, inside a viewport or not.
TEST_F(RendererTest, FillsAndClearsGiveTheBackEndsBytes) {
    // Destinations across the range: a picture whose colour and opacity vary,
    // stretched over a half-transparent clear.
    const TexturePtr ground = Gradient();
    ASSERT_NE(ground, nullptr);
    {
        renderer().SetViewport({17, 9, 70, 80});
        // Viewport and clip are both small here to show that a clear heeds neither. The expected
        // bytes are the colour times 255, such as 0.2 * 255 = 51, and alpha is stored as given
        // instead of being blended.
        renderer().PushClip({5, 5, 10, 10});
        renderer().Clear(Color{0.2f, 0.4f, 0.6f, 0.8f});
        renderer().PopClip();
        renderer().ResetViewport();
        const Image cleared = renderer().ReadPixels();
        const uint8_t c[4] = {51, 102, 153, 204};
        // Each byte is checked: i % 4 is the channel and i / 4 the pixel. The casts to int make a
        // failure print numbers instead of characters.
        for (size_t i = 0; i < cleared.rgba.size(); ++i)
            ASSERT_EQ(int(cleared.rgba[i]), int(c[i % 4])) << "pixel " << (i / 4) % 100 << "," << (i / 4) / 100;
    }
    const SeeThroughFillCase cases[] = {
        {"whole pixels", {10, 20, 50, 30}, false, false},
        {"fractional edges", {10.6f, 20.3f, 50.7f, 30.2f}, false, false},
        {"past the edges", {-5.5f, -3.2f, 40, 130}, false, false},
        {"thinner than a pixel", {3, 4, 0.4f, 60}, false, false},
        {"clipped", {5, 5, 90, 90}, false, true},
        {"in a viewport, clipped", {-4.5f, 2.5f, 100, 50}, true, true},
    };
    // Alphas sit at both ends and around the middle, where rounding in integer blending is most
    // likely to differ by one; 255 covers the opaque case.
    const SDL_Color colours[] = {{255, 255, 255, 1}, {200, 10, 90, 2},   {0, 0, 0, 64},     {13, 250, 128, 127},
                                 {255, 128, 0, 128}, {77, 177, 27, 254}, {10, 200, 30, 255}};
    // A one-colour picture under a tint is a fill as well.
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(flat, nullptr);
    SDL_FillRect(flat, nullptr, SDL_MapRGBA(flat->format, 200, 100, 50, 255));
    const TexturePtr flatPicture = Texture::FromSurface(renderer().sdl(), flat, "flat");
    // If the picture were not recognised as flat, the second half of the loop would test ordinary
    // texture drawing instead of fills. The surface stays alive until the end because each round
    // makes a back-end texture from it.
    ASSERT_TRUE(flatPicture && flatPicture->isFlat());
    // Two ways of drawing, six shapes and seven colours give 84 combinations.
    for (bool picture : {false, true})
        for (const SeeThroughFillCase& k : cases)
            for (const SDL_Color& colour : colours) {
                SCOPED_TRACE(std::string(picture ? "picture, " : "fill, ") + k.label + ", alpha " +
                             std::to_string(colour.a));
                Renderer& r = renderer();
                // The half-transparent clear shows through the gradient's clear side, so the
                // destination varies in alpha as well as colour. It is redrawn each round to keep
                // fills from piling up.
                r.Clear(Color{0.3f, 0.6f, 0.9f, 0.5f});
                r.DrawTexture(*ground, nullptr, {0, 0, 100, 100});
                // Taken before the viewport, clip and fill, so both sides start from identical
                // bytes and only the fill is compared.
                const Image before = r.ReadPixels();
                const Rect viewport{17, 9, 70, 80}, clip{3.4f, 6.6f, 40.2f, 33.5f};
                if (k.viewport) r.SetViewport(viewport);
                if (k.clip) r.PushClip(clip);
                // Dividing whole bytes by 255 gives floats that round back to the same bytes, so
                // both sides work with one colour.
                const Color tint{colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, colour.a / 255.f};
                if (picture)
                    r.DrawTexture(*flatPicture, nullptr, k.rect, tint);
                else
                    r.FillRect(k.rect, tint);
                if (k.clip) r.PopClip();
                if (k.viewport) r.ResetViewport();
                const Image ours = r.ReadPixels();

                // The same fill by the back-end on a copy of the frame before it.
                SDL_Surface* frame =
                    SDL_CreateRGBSurfaceWithFormat(0, before.width, before.height, 32, SDL_PIXELFORMAT_RGBA32);
                ASSERT_NE(frame, nullptr);
                // The copy below moves the image in one block, which is right only if the surface
                // has no padding at the row ends.
                ASSERT_EQ(frame->pitch, before.width * 4);
                std::memcpy(frame->pixels, before.rgba.data(), before.rgba.size());
                // This renderer draws straight into the surface, so the result can be read from
                // its pixels without a read-back.
                SDL_Renderer* sw = SDL_CreateSoftwareRenderer(frame);
                ASSERT_NE(sw, nullptr);
                if (k.viewport) {
                    const SDL_Rect v{17, 9, 70, 80};
                    SDL_RenderSetViewport(sw, &v);
                }
                if (k.clip) {
                    // Whole pixels covering the clip, as the renderer sets it.
                    const int x0 = int(std::lround(clip.x)), y0 = int(std::lround(clip.y));
                    // Edges are rounded, not the size. Here x 3.4 gives 3 and the right edge 43.6
                    // gives 44, a width of 41; rounding the width 40.2 on its own would give 40
                    // and lose a column.
                    const SDL_Rect c{x0, y0, int(std::lround(clip.x + clip.w)) - x0,
                                     int(std::lround(clip.y + clip.h)) - y0};
                    SDL_RenderSetClipRect(sw, &c);
                }
                const SDL_FRect fr{k.rect.x, k.rect.y, k.rect.w, k.rect.h};
                SDL_Texture* tex = nullptr;
                if (picture) {
                    // An SDL texture belongs to the renderer that made it, so the engine's texture
                    // cannot be used here and each new back-end needs its own.
                    tex = SDL_CreateTextureFromSurface(sw, flat);
                    ASSERT_NE(tex, nullptr);
                    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
                    SDL_SetTextureColorMod(tex, colour.r, colour.g, colour.b);
                    SDL_SetTextureAlphaMod(tex, colour.a);
                    SDL_RenderCopyF(sw, tex, nullptr, &fr);
                } else {
                    SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(sw, colour.r, colour.g, colour.b, colour.a);
                    SDL_RenderFillRectF(sw, &fr);
                }
                // SDL queues its drawing commands; without the flush the surface might still hold
                // the frame from before the fill.
                SDL_RenderFlush(sw);
                const auto* theirs = static_cast<const uint8_t*>(frame->pixels);
                // Catches the case where both sides agree because neither drew. Fainter colours
                // may round to no change, and a strip 0.4 wide may cover no pixel, so those are
                // left out.
                if (colour.a >= 64 && k.rect.w >= 1) {
                    EXPECT_NE(ours.rgba, before.rgba) << "the fill drew nothing";
                }
                // ASSERT stops at the first differing byte, which names one position instead of
                // printing up to 40000 failures.
                for (size_t i = 0; i < ours.rgba.size(); ++i)
                    ASSERT_EQ(int(ours.rgba[i]), int(theirs[i]))
                        << "pixel " << (i / 4) % 100 << "," << (i / 4) / 100 << ", channel " << i % 4;
                // The texture goes before its renderer, since destroying the renderer frees its
                // textures too. The surface goes last because the renderer draws into it.
                if (tex) SDL_DestroyTexture(tex);
                SDL_DestroyRenderer(sw);
                SDL_FreeSurface(frame);
            }
    SDL_FreeSurface(flat);
}

// The viewport applies to the opaque fills only; the half-transparent fill comes after it is reset
// and covers the frame.
struct HeldClearCase {
    const char* label;
    std::vector<Rect> opaque;  // filled right after the clear, before anything else
    bool viewport;
    bool seeThroughAfter;  // a half-transparent fill over everything, then
};

TEST_F(RendererTest, AClearLeftOutUnderOpaqueFillsLandsEverywhereElse) {
    const TexturePtr stale = Gradient();
    ASSERT_NE(stale, nullptr);
    std::vector<Rect> strips;  // more fills than are remembered while the clear waits
    // One-pixel columns at x 0 to 89, with tops stepping through 0 to 6: strip 8 covers y 1 to 60.
    // Columns 90 to 99 and the parts above and below stay uncovered, so the clear has to show
    // there.
    for (int i = 0; i < 90; ++i) strips.push_back(Rect{float(i), float(i % 7), 1, 60});
    // In the viewport case the first fill lands at x 12 to 52 and is cut at 17, while the second
    // is cut at the viewport's right and bottom. A clear skipped by the uncut rectangles would
    // leave old pixels beyond those edges.
    const HeldClearCase cases[] = {
        {"nothing drawn after the clear", {}, false, false},
        {"one fill over all", {{0, 0, 100, 100}}, false, false},
        {"overlapping fills with gaps", {{10, 10, 50, 20}, {30, 15, 60, 40}, {0, 70, 100, 5}}, false, false},
        {"fills past the edges, fractional", {{-20.5f, 40.2f, 70.7f, 200}, {95.5f, -3, 30, 20.6f}}, false, false},
        {"then a see-through fill", {{10, 10, 50, 20}, {30, 15, 60, 40}}, false, true},
        {"in a viewport", {{-5, 5, 40, 40}, {30, 60, 100, 100}}, true, true},
        {"many strips", strips, false, true},
    };
    const Color clear{0.3f, 0.6f, 0.9f, 0.5f}, solid{0.8f, 0.2f, 0.1f, 1.f}, veil{0.1f, 0.9f, 0.4f, 0.5f};
    for (const HeldClearCase& k : cases) {
        SCOPED_TRACE(k.label);
        Renderer& r = renderer();
        // Whatever the last frame left must not show through.
        r.Clear(Color{0, 0, 0, 1});
        // Leaves varied pixels from a finished frame behind the next clear, so a spot that neither
        // the clear nor a fill reaches shows up as a wrong byte.
        r.DrawTexture(*stale, nullptr, {0, 0, 100, 100});
        r.FinishFrame();
        r.Clear(clear);
        if (k.viewport) r.SetViewport({17, 9, 70, 80});
        // Nothing may come between the clear and these fills, as that is the situation in which
        // the clear can be held back.
        for (const Rect& o : k.opaque) r.FillRect(o, solid);
        if (k.viewport) r.ResetViewport();
        // Blending reads what lies beneath, so the clear must already be in place in the gaps
        // between the opaque fills.
        if (k.seeThroughAfter) r.FillRect({0, 0, 100, 100}, veil);
        // When nothing was drawn, the read-back itself has to bring out the waiting clear.
        const Image ours = r.ReadPixels();

        // The back-end on its own, clearing at once.
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(frame, nullptr);
        SDL_Renderer* sw = SDL_CreateSoftwareRenderer(frame);
        ASSERT_NE(sw, nullptr);
        // Rounds to the nearest byte: the clear's alpha of 0.5 is 127.5 and becomes 128, where
        // truncation would give 127 and fail every uncovered pixel.
        const auto byte = [](float v) { return uint8_t(std::lround(v * 255.f)); };
        SDL_SetRenderDrawColor(sw, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
        SDL_RenderClear(sw);
        if (k.viewport) {
            const SDL_Rect v{17, 9, 70, 80};
            SDL_RenderSetViewport(sw, &v);
        }
        // Without blending, the fill replaces all four channels, so the half-transparent clear
        // leaves no trace under it.
        SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sw, byte(solid.r), byte(solid.g), byte(solid.b), 255);
        for (const Rect& o : k.opaque) {
            const SDL_FRect fr{o.x, o.y, o.w, o.h};
            SDL_RenderFillRectF(sw, &fr);
        }
        // A null viewport means the whole target again, matching ResetViewport before the last
        // fill.
        SDL_RenderSetViewport(sw, nullptr);
        if (k.seeThroughAfter) {
            SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sw, byte(veil.r), byte(veil.g), byte(veil.b), byte(veil.a));
            const SDL_FRect all{0, 0, 100, 100};
            SDL_RenderFillRectF(sw, &all);
        }
        SDL_RenderFlush(sw);
        const auto* theirs = static_cast<const uint8_t*>(frame->pixels);
        for (size_t i = 0; i < ours.rgba.size(); ++i)
            ASSERT_EQ(int(ours.rgba[i]), int(theirs[i]))
                << "pixel " << (i / 4) % 100 << "," << (i / 4) / 100 << ", channel " << i % 4;
        SDL_DestroyRenderer(sw);
        SDL_FreeSurface(frame);
    }
}

}  // namespace

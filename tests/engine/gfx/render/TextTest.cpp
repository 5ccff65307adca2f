// Text: font choice per script, layout, drawing, and re-rendering only when
// the raster has to change.
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Paths.h"
#include "engine/gfx/render/Font.h"
#include "support/TestSupport.h"

using namespace engine;
using rendertest::Near;

namespace {

using TextTest = rendertest::RenderTest;

// Bounding box of pixels brighter than the background.
Rect InkBox(const Image& img) {
    // The starting values are inverted, so the first bright pixel sets all four sides. If none is
    // found, x1 stays -1 and the result is an empty Rect.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.At(x, y);
            // Half of the largest sum, 3. Faint antialiased fringes are left out, so the box can
            // be slightly smaller than the drawn glyphs.
            if (c.r + c.g + c.b > 1.5f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    if (x1 < 0) return Rect{};
    // The maxima are inclusive, hence the + 1: a single pixel gives a 1x1 box.
    return Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

TEST_F(TextTest, PicksTheFontThatHasTheCharacters) {
    EXPECT_EQ(FontLibrary::FamilyFor("Toll booth $1.5K"), FontFamily::Latin);
    EXPECT_EQ(FontLibrary::FamilyFor("Péage à Québec — Straße"), FontFamily::Latin);
    // The choice is made for the whole string: Latin letters and digits do not keep it from being
    // CJK.
    EXPECT_EQ(FontLibrary::FamilyFor("料金所 Lv.3"), FontFamily::CJK);
    EXPECT_EQ(FontLibrary::FamilyFor("ゲームスタート"), FontFamily::CJK);
    // The first two bytes cannot start a character, and the last two are a three-byte character
    // cut short. Neither may count as CJK.
    EXPECT_EQ(FontLibrary::FamilyFor("\xff\xfe broken utf8 \xe3\x81"), FontFamily::Latin);
    EXPECT_FALSE(FontLibrary::PathOf(FontFamily::Latin, true).empty());
    EXPECT_FALSE(FontLibrary::PathOf(FontFamily::CJK, false).empty());
}

// A broken font dropped into the content folder: labels still show, with
// the system's font and a warning naming the file passed over.
TEST_F(TextTest, ABrokenFontOverrideFallsBackToTheSystemFont) {
    const std::string content = engine::Paths::contentPath();
    testsupport::TempDir dir("fonts");
    std::filesystem::create_directories(dir / "fonts");
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // font lookup.
    std::ofstream(dir / "fonts" / "DejaVuSans.ttf", std::ios::binary) << "not a font at all";
    // Fonts already open would be used again and the broken file never tried. The second CloseAll,
    // after the path is restored, drops what was opened here before other tests run.
    FontLibrary::CloseAll();
    engine::Paths::SetContentPath(dir.str());
    // Keeps earlier warnings out, so the one found below comes from this measurement.
    logged.clear();
    TextStyle style;
    style.size = 40;
    const Vec2 size = MeasureText("Toll booth", style);
    engine::Paths::SetContentPath(content);
    FontLibrary::CloseAll();
    EXPECT_GT(size.x, 20.f) << "the label would be blank";
    bool warned = false;
    for (const std::string& line : logged)
        warned = warned || line.find("instead of " + (dir / "fonts" / "DejaVuSans.ttf").string()) != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(TextTest, DrawsInsideItsBoxWithAlignment) {
    struct Case {
        const char* text;
        TextAlign align;
    };
    const Rect box{20, 100, 160, 60};
    float leftX = 0, rightX = 0;
    for (const Case& c :
         std::vector<Case>{{"Hi", TextAlign::Left}, {"Hi", TextAlign::Right}, {"料金", TextAlign::Center}}) {
        SCOPED_TRACE(c.text);
        TextTexture label;
        label.SetText(c.text);
        TextStyle style;
        style.size = 40;
        style.align = c.align;
        label.SetStyle(style);
        renderer().Clear(rendertest::kBackground);
        label.Draw(renderer(), box, 0.5f);
        const Rect ink = InkBox(renderer().ReadPixels());
        // An empty box has zero size and would make the position checks below meaningless, so the
        // test stops here.
        ASSERT_GT(ink.w, 10.f);
        ASSERT_GT(ink.h, 10.f);
        EXPECT_GE(ink.x, box.x);
        EXPECT_LE(ink.x + ink.w, box.x + box.w);
        EXPECT_GE(ink.y, box.y);
        EXPECT_LE(ink.y + ink.h, box.y + box.h);
        if (c.align == TextAlign::Left) leftX = ink.x;
        if (c.align == TextAlign::Right) rightX = ink.x;
        // Ink rarely fills a glyph's full advance on both sides alike, so the centre may be off by
        // a few pixels.
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR(ink.x + ink.w / 2, box.x + box.w / 2, 6.f);
        }
    }
    // Compared after the loop: left-aligned ink must start before x 30 and right-aligned ink
    // beyond the middle at 100, so ignoring the alignment fails one of them.
    EXPECT_LT(leftX, box.x + 10);
    EXPECT_GT(rightX, box.x + box.w / 2);
}

TEST_F(TextTest, MeasuresWrapsAndBolds) {
    TextStyle style;
    style.size = 30;
    const Vec2 wide = MeasureText("WWWW", style), narrow = MeasureText("iiii", style);
    EXPECT_GT(wide.x, narrow.x);
    EXPECT_EQ(MeasureText("", style), (Vec2{0, 0}));
    const Vec2 oneLine = MeasureText("the quick brown fox jumps", style);
    style.wrapWidth = 120;
    const Vec2 wrapped = MeasureText("the quick brown fox jumps", style);
    EXPECT_LE(wrapped.x, 120.f);
    // Two and a half line heights can only be reached with three lines or more.
    EXPECT_GE(wrapped.y, oneLine.y * 2.5f);
    // Zero turns wrapping off, so the second line in the next check comes from the newline alone.
    style.wrapWidth = 0;
    EXPECT_GE(MeasureText("two\nlines", style).y, oneLine.y * 1.8f);
    style.bold = true;
    EXPECT_GT(MeasureText("WWWW", style).x, wide.x);
}

TEST_F(TextTest, RerendersOnlyWhenTheRasterChanges) {
    TextTexture label;
    TextStyle style;
    label.SetText("$ 12.3K");
    label.SetStyle(style);
    EXPECT_NE(label.Get(renderer()), nullptr);
    EXPECT_EQ(label.renderCount(), 1u);

    struct Step {
        const char* what;
        std::function<void()> change;
        // Totals build on each other, as every step starts from the state the last one left; a
        // step added in the middle shifts all later numbers.
        uint64_t renders;  // expected total after the change
    };
    const std::vector<Step> steps = {
        {"same text", [&] { label.SetText("$ 12.3K"); }, 1},
        {"colour and alpha only",
         [&] {
             // Colour is applied when drawing, so the finished raster stays valid.
             style.color = Color{1, 0.8f, 0, 0.3f};
             label.SetStyle(style);
         },
         1},
        {"new text", [&] { label.SetText("$ 12.4K"); }, 2},
        {"size",
         [&] {
             style.size = 48;
             label.SetStyle(style);
         },
         3},
        {"bold",
         [&] {
             style.bold = true;
             label.SetStyle(style);
         },
         4},
        {"wrap width",
         [&] {
             style.wrapWidth = 50;
             label.SetStyle(style);
         },
         5},
        {"alignment",
         [&] {
             style.align = TextAlign::Center;
             label.SetStyle(style);
         },
         6},
        {"text and back in one frame",
         [&] {
             // Both changes come before the next Get, so they cost one render, not two.
             label.SetText("x");
             label.SetText("$ 12.4K");
         },
         7},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        label.Get(renderer());
        // The second Get must reuse the raster; otherwise the count would be one too high.
        label.Get(renderer());
        EXPECT_EQ(label.renderCount(), s.renders);
    }

    // Empty text draws nothing and does not count as a render.
    label.SetText("");
    EXPECT_EQ(label.Get(renderer()), nullptr);
    EXPECT_EQ(label.size(renderer()), (Vec2{0, 0}));
}

TEST_F(TextTest, SurvivesTheRendererBeingRecreated) {
    TextTexture label;
    label.SetText("Tollway");
    label.Get(renderer());
    GraphicsOptions o;
    o.headless = true;
    o.width = 120;
    o.height = 80;
    // The label outlives the renderer it was drawn with. It has to notice the change and render
    // again, which takes the count from 1 to 2, and the ink check shows that the new texture
    // works.
    ASSERT_TRUE(Graphics::Init(o));  // new renderer: old textures are gone
    renderer().Clear(rendertest::kBackground);
    label.Draw(renderer(), Rect{0, 0, 120, 80}, 0.5f);
    EXPECT_EQ(label.renderCount(), 2u);
    EXPECT_GT(InkBox(renderer().ReadPixels()).w, 20.f);
}

}  // namespace

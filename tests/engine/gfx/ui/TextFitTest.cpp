// Best fit in labels: the size shrinks between the designed size and the
// minimum until the text fits its rectangle in the lines allowed; past the
// minimum the text is cut with an ellipsis only where the label allows it.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Font.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/Kit.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Checks how a label picks its font size, by building labels of known size and reading back the
// effective size, the displayed text and its measured extent. Make places a label in a fixed
// rectangle, and LineHeight supplies the yardstick that turns a displayed height into a number of
// lines. ValidUtf8 walks a string character by character to prove that a shortened text was not
// cut inside a multi-byte character. The results depend on real font metrics, so the tests compare
// against measured values and limits, and are skipped when no font can be loaded.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xE3 shifted right by 4 is 0xE, so
        // three bytes. A continuation byte such as 0x81 matches no pattern and yields 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Must come before the inner loop, which reads up to s[i + n - 1]. Rejecting 0 also keeps
        // the outer loop from standing still.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StartFreshWorld();
        Screen::SetResolution(1080, 1920);
        canvas = CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        if (!FontLibrary::Get(FontFamily::Latin, 20, false)) GTEST_SKIP() << "no system font";
    }
    void TearDown() override {
        Engine::StartFreshWorld();
        FontLibrary::CloseAll();  // measured without a renderer, nothing else closes them
    }

    // Anchored to the centre point of the canvas, so box is the label's full size whatever the
    // screen.
    Text* Make(const std::string& text, kit::TextStyle style, Vec2 box) {
        Text* t = kit::Label(canvas, "Label", text, style);
        kit::At(t, {0.5f, 0.5f}, {0, 0}, box);
        return t;
    }
    // Measures a capital and a descender in the label's own weight, so the height stands for a
    // full line at that size.
    float LineHeight(const Text* t, float size) {
        engine::TextStyle s;
        s.size = size;
        s.bold = t->fontStyle == FontStyle::Bold;
        return MeasureText("Ag", s).y;
    }

    GameObject* canvas = nullptr;
};

TEST_F(TextFit, OneLineShrinksUntilTheWholeTextFits) {
    Text* t = Make("LV9999", kit::TextStyle().Sized(64).Bold().OneLine().ShrinkTo(12), {110, 80});
    EXPECT_TRUE(t->FitsRect());
    EXPECT_LT(t->EffectiveFontSize(), 64);
    EXPECT_GE(t->EffectiveFontSize(), 12);
    EXPECT_LE(t->DisplayedSize().x, 110.5f);
    EXPECT_LE(t->DisplayedSize().y, LineHeight(t, t->EffectiveFontSize()) + 1);
    EXPECT_EQ(t->DisplayedText(), "LV9999");
    // The largest size that fits: one size up does not.
    Text* bigger = Make("LV9999", kit::TextStyle().Sized(t->EffectiveFontSize() + 1).Bold().OneLine(), {110, 80});
    EXPECT_FALSE(bigger->FitsRect());
    // A text that fits keeps its designed size.
    EXPECT_EQ(Make("LV1", kit::TextStyle().Sized(40).Bold().OneLine().ShrinkTo(12), {110, 80})->EffectiveFontSize(),
              40);
}

TEST_F(TextFit, LineLimitHoldsWhileTheRectangleIsTallEnoughForMore) {
    const std::string text = "Your stations keep earning while you are away from the game";
    Text* free = Make(text, kit::TextStyle().Sized(40).ShrinkTo(10), {420, 400});
    Text* two = Make(text, kit::TextStyle().Sized(40).Lines(2).ShrinkTo(10), {420, 400});
    EXPECT_TRUE(free->FitsRect());
    EXPECT_TRUE(two->FitsRect());
    EXPECT_EQ(free->EffectiveFontSize(), 40);  // wraps onto as many lines as it likes
    EXPECT_LT(two->EffectiveFontSize(), 40);
    EXPECT_LE(two->DisplayedSize().y, 2 * LineHeight(two, two->EffectiveFontSize()) + 2);
}

TEST_F(TextFit, PastTheMinimumOnlyAnAllowedEllipsisCutsTheText) {
    struct Case {
        const char* name;
        std::string text;
        bool ellipsis;
    };
    const Case cases[] = {
        {"latin, no ellipsis", "Station of the very long name", false},
        {"latin, ellipsis", "Station of the very long name", true},
        {"japanese, ellipsis", "とても長い名前のステーションです", true},
        // A campaign text of 300,000 characters: cut in a few measures, where
        // trying every length took minutes.
        {"huge, ellipsis",
         [] {
             std::string s;
             while (s.size() < 300000) s += "Title \xC3\xA9t\xC3\xA9 ";
             return s;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto style = kit::TextStyle().Sized(40).OneLine().ShrinkTo(30);
        if (c.ellipsis) style.Ellipsis();
        Text* t = Make(c.text, style, {200, 60});
        EXPECT_EQ(t->EffectiveFontSize(), 30);
        if (!c.ellipsis) {
            EXPECT_FALSE(t->FitsRect());
            EXPECT_EQ(t->DisplayedText(), c.text);
            continue;
        }
        EXPECT_TRUE(t->FitsRect());
        const std::string& shown = t->DisplayedText();
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
        EXPECT_EQ(c.text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
        EXPECT_TRUE(ValidUtf8(shown)) << shown;
        EXPECT_LE(t->DisplayedSize().x, 200.5f);
    }
}

// Wrapping may break a line between words, never inside one: a word wider
// than the line shrinks the text, or does not fit. Japanese, written without
// spaces, may break anywhere.
TEST_F(TextFit, AWrappedTextNeverCutsAWordInTwo) {
    struct Case {
        const char* name;
        std::string text;
        kit::TextStyle style;
        bool fits;
    };
    const Case cases[] = {
        {"one word, shrinks", "Einsammeln", kit::TextStyle().Sized(54).ShrinkTo(20), true},
        {"one word, no shrinking", "Einsammeln", kit::TextStyle().Sized(54), false},
        {"two words, two lines", "x2 money", kit::TextStyle().Sized(40).Lines(2).ShrinkTo(16), true},
        {"japanese", "ブースター発動中", kit::TextStyle().Sized(40).Lines(2).ShrinkTo(16), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = Make(c.text, c.style, {150, 120});
        EXPECT_EQ(t->FitsRect(), c.fits);
        if (!c.fits) continue;
        // Every word that must stay whole is no wider than the line.
        engine::TextStyle one;
        one.size = t->EffectiveFontSize();
        for (size_t start = 0; start < c.text.size();) {
            size_t end = std::min(c.text.find(' ', start), c.text.size());
            const std::string word = c.text.substr(start, end - start);
            if (static_cast<unsigned char>(word[0]) < 0x80) {
                EXPECT_LE(MeasureText(word, one).x, 150.5f) << word;
            }
            start = end + 1;
        }
    }
}

TEST_F(TextFit, AChangedTextOrRectangleFitsAgain) {
    Text* t = Make("LV1", kit::TextStyle().Sized(64).Bold().OneLine().ShrinkTo(12), {200, 90});
    EXPECT_EQ(t->EffectiveFontSize(), 64);
    t->SetText("LV123456");
    // Read without a Step in between: the size has to follow the new text at once.
    EXPECT_LT(t->EffectiveFontSize(), 64);
    RectTransform::Of(t->gameObject())->sizeDelta = {600, 90};
    // sizeDelta is written as a plain field, yet the next read must fit again, starting from the
    // designed 64 and not from the smaller size found before.
    EXPECT_EQ(t->EffectiveFontSize(), 64);
}

}  // namespace

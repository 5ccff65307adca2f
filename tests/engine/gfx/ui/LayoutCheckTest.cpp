// The live layout check over a small hand-built screen: each kind of fault
// is found and named (a label that does not fit, one off the screen, one
// under a panel or a button drawn after it, two buttons sharing a tap), and
// what is fine by construction (a button's own caption, a veil's modal
// content, scrolled content, a widget passing over by design) is not.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Font.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/LayoutCheck.h"
#include "engine/gfx/ui/Mask.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StartFreshWorld();
        Screen::SetResolution(1080, 1920);
        canvas = CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        kit::Stretch(canvas);
        if (!FontLibrary::Get(FontFamily::Latin, 20, false)) GTEST_SKIP() << "no system font";
    }
    void TearDown() override {
        Engine::StartFreshWorld();
        FontLibrary::CloseAll();
    }

    Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
                kit::TextStyle style = kit::TextStyle().Sized(40)) {
        Text* t = kit::Label(parent, name, text, style);
        kit::At(t, {0, 1}, at, size);
        return t;
    }
    GameObject* Button(const std::string& name, Vec2 at, Vec2 size, const std::string& caption = "OK") {
        auto parts = kit::MakeButton(canvas, name, caption, kit::ButtonStyle().Tinted(Color{0.2f, 0.5f, 0.2f, 1}));
        kit::At(parts.button->gameObject(), {0, 1}, at, size);
        return parts.button->gameObject();
    }
    // Each fault as "path: first words of the problem".
    static std::vector<std::string> Faults(const LayoutCheckOptions& options = {}) {
        std::vector<std::string> out;
        for (const LayoutFault& f : CheckLayout(options)) out.push_back(f.path + ": " + f.problem.substr(0, 14));
        std::sort(out.begin(), out.end());
        return out;
    }

    GameObject* canvas = nullptr;
};

TEST_F(LayoutCheckTest, EachKindOfFaultIsNamed) {
    Label(canvas, "Fits", "Collect", {100, -100}, {400, 80});
    Label(canvas, "TooLong", "A caption far too long for its place", {100, -300}, {200, 60});
    Label(canvas, "Off", "Away", {1000, -500}, {300, 80});
    Label(canvas, "Covered", "Below", {100, -700}, {300, 80});
    kit::At(kit::Flat(kit::Child(canvas, "Panel"), Color{0, 0, 0, 1}), {0, 1}, {50, -650}, {600, 200});
    Button("First", {100, -1000}, {400, 150});
    Button("Second", {300, -1050}, {400, 150});
    Label(canvas, "UnderAButton", "Hidden", {100, -1400}, {300, 80});
    auto parts = kit::MakeButton(canvas, "Over", "", kit::ButtonStyle().Art("art/missing.svg"));
    kit::At(parts.button->gameObject(), {0, 1}, {100, -1400}, {300, 80});

    const std::vector<std::string> expected = {
        "Canvas/Covered: is hidden unde",
        "Canvas/First/Caption: is hidden unde",  // under the second button's body
        "Canvas/First: takes the same",         "Canvas/Off: lies outside t",
        "Canvas/TooLong: does not fit i",       "Canvas/UnderAButton: is under the b",
    };
    EXPECT_EQ(Faults(), expected);
}

TEST_F(LayoutCheckTest, WhatIsFineByConstructionIsNotReported) {
    // A button's caption lies on its button.
    Button("Buy", {100, -100}, {400, 150}, "Buy");
    // Scrolled content is clipped by its mask.
    GameObject* view = kit::Child(canvas, "View");
    kit::At(view, {0, 1}, {100, -400}, {400, 200});
    view->AddComponent<RectMask2D>();
    Label(view, "Row", "Row below the fold", {0, -300}, {400, 80});
    // What passes over by design covers nothing.
    GameObject* passing = kit::Child(canvas, "Passing");
    kit::At(kit::Flat(passing, Color{0, 0, 0, 1}), {0, 1}, {50, -50}, {600, 300});
    LayoutCheckOptions options;
    options.coversByDesign = [passing](const GameObject* go) { return go == passing; };
    EXPECT_EQ(Faults(options), std::vector<std::string>{});
    // Without it, the caption under it is hidden.
    EXPECT_EQ(Faults(), std::vector<std::string>{"Canvas/Buy/Caption: is hidden unde"});
}

TEST_F(LayoutCheckTest, AModalVeilHandsTheScreenToWhatIsDrawnAfterIt) {
    Label(canvas, "Under", "Hidden by the veil", {100, -100}, {20, 20});
    engine::ui::Image* veil = kit::Flat(kit::Child(canvas, "Veil"), Color{0, 0, 0, 0.6f});
    kit::Stretch(veil->gameObject());
    Label(canvas, "Popup", "On the veil", {100, -600}, {400, 80});
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

// A label is measured at the size it is drawn: on a screen half the
// design's, a word that fits in canvas units may not fit in pixels, and
// best fit shrinks it then rather than letting the wrap cut the word.
TEST_F(LayoutCheckTest, LabelsFitAtTheSizeTheyAreDrawn) {
    Screen::SetResolution(540, 960);
    canvas->GetComponent<Canvas>()->SetScaleFactor(0.5f);
    Canvas::ForceUpdateCanvases();
    for (const char* word : {"money", "Einsammeln", "$3.2K", "argent"}) {
        SCOPED_TRACE(word);
        Text* t = Label(canvas, word, word, {10, -10}, {200, 100}, kit::TextStyle().Sized(60).Bold().ShrinkTo(16));
        Canvas::ForceUpdateCanvases();
        ASSERT_TRUE(t->FitsRect());
        engine::TextStyle drawn;
        drawn.size = std::round(t->EffectiveFontSize() * 0.5f);
        drawn.bold = true;
        EXPECT_LE(MeasureText(word, drawn).x, std::floor(200 * 0.5f) + 0.5f);
        engine::Destroy(t->gameObject());
    }
}

}  // namespace

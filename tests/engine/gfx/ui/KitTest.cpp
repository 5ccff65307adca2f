// The interface kit: where its placements put an element inside a parent of
// any size, what a label takes from the theme, and which of its parts catch
// taps, driven through the input layer.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Kit.h"

using namespace engine;
using namespace engine::ui;

namespace {

using Image = engine::ui::Image;

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StartFreshWorld();
        Input::Reset();
        Screen::SetResolution(1080, 1920);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    void TearDown() override {
        Engine::StartFreshWorld();
        Input::Reset();
    }

    // A parent panel with its bottom-left corner at (100, 200) on screen.
    GameObject* Parent(Vec2 size) {
        GameObject* go = kit::Child(canvas, "Parent");
        kit::At(go, {0, 0}, {100, 200}, size);
        return go;
    }
    // Screen rectangle of an element as {left, bottom, right, top}.
    static std::array<float, 4> Box(RectTransform* rt) {
        Canvas::ForceUpdateCanvases();
        auto c = rt->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    void Tap(Vec2 p) {
        Input::InjectPointerDown(p, kMousePointerId);
        Engine::Get().Step();
        Input::InjectPointerUp(p, kMousePointerId);
        Engine::Get().Step();
    }

    GameObject* canvas = nullptr;
};

// Each placement at two parent sizes: what is pinned to an edge or a corner
// stays there as the parent grows; what stretches grows with it.
TEST_F(KitTest, PlacementsFollowTheirAnchorsAtTwoParentSizes) {
    using Place = RectTransform* (*)(GameObject*);
    struct Case {
        const char* name;
        Place place;
        // Expected box relative to the parent's bottom-left, for a parent
        // of 600 x 400 and of 800 x 1000.
        std::array<float, 4> small, large;
    };
    const Case cases[] = {
        {"top-left corner, measured down",
         [](GameObject* g) { return kit::TopLeft(g, 30, 40, 200, 100); },
         {30, 260, 230, 360},
         {30, 860, 230, 960}},
        {"centre with offset",
         [](GameObject* g) {
             return kit::At(g, {0.5f, 0.5f}, {10, -20}, {100, 60});
         },
         {260, 150, 360, 210},
         {360, 450, 460, 510}},
        {"bottom-right corner",
         [](GameObject* g) {
             return kit::At(g, {1, 0}, {-10, 10}, {50, 50});
         },
         {540, 10, 590, 60},
         {740, 10, 790, 60}},
        {"stretched with insets",
         [](GameObject* g) { return kit::Stretch(g, 10, 20, 30, 40); },
         {10, 40, 580, 370},
         {10, 40, 780, 970}},
        {"top band, inset and lowered",
         [](GameObject* g) { return kit::Band(g, Edge::Top, 80, 25, 15); },
         {25, 305, 575, 385},
         {25, 905, 775, 985}},
        {"bottom band",
         [](GameObject* g) { return kit::Band(g, Edge::Bottom, 90, 20, 20); },
         {20, 20, 580, 110},
         {20, 20, 780, 110}},
        {"left band",
         [](GameObject* g) { return kit::Band(g, Edge::Left, 50, 10, 5); },
         {5, 10, 55, 390},
         {5, 10, 55, 990}},
        {"right band",
         [](GameObject* g) { return kit::Band(g, Edge::Right, 50, 0, 5); },
         {545, 0, 595, 400},
         {745, 0, 795, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Parent({600, 400});
        RectTransform* rt = c.place(kit::Child(parent, "Element"));
        for (auto [size, expected] : {std::pair{Vec2{600, 400}, c.small}, std::pair{Vec2{800, 1000}, c.large}}) {
            RectTransform::Of(parent)->sizeDelta = size;
            const auto box = Box(rt);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], expected[i] + (i % 2 ? 200 : 100), 0.01f) << "edge " << i;
        }
        Destroy(parent);
        Engine::Get().Step();
    }
}

TEST_F(KitTest, LabelsTakeWhatTheStyleLeavesOutFromTheTheme) {
    Theme own;
    own.type.body = 27;
    own.palette.ink = Color::FromHex("#102030");

    Text* standard = kit::Label(canvas, "Standard", "Hello");
    EXPECT_EQ(standard->fontSize, Theme::Standard().type.body);
    EXPECT_EQ(standard->color, Theme::Standard().palette.ink);
    EXPECT_EQ(standard->fontStyle, FontStyle::Normal);
    EXPECT_EQ(standard->horizontalOverflow, HorizontalWrapMode::Wrap);
    EXPECT_FALSE(standard->resizeTextForBestFit);
    EXPECT_FALSE(standard->raycastTarget);
    EXPECT_EQ(standard->gameObject()->name(), "Standard");
    EXPECT_EQ(standard->transform().parent(), &canvas->transform());

    Text* themed = kit::Label(canvas, "Themed", "Hello", {}, own);
    EXPECT_EQ(themed->fontSize, 27);
    EXPECT_EQ(themed->color, own.palette.ink);

    // What the style gives wins over the theme.
    const auto style = kit::TextStyle()
                           .Sized(61)
                           .Colored(Color::White())
                           .Aligned(TextAnchor::LowerRight)
                           .Bold()
                           .OneLine()
                           .ShrinkTo(20);
    Text* styled = kit::Label(canvas, "Styled", "Hello", style, own);
    EXPECT_EQ(styled->fontSize, 61);
    EXPECT_EQ(styled->color, Color::White());
    EXPECT_EQ(styled->alignment, TextAnchor::LowerRight);
    EXPECT_EQ(styled->fontStyle, FontStyle::Bold);
    EXPECT_EQ(styled->horizontalOverflow, HorizontalWrapMode::Overflow);
    EXPECT_TRUE(styled->resizeTextForBestFit);
    EXPECT_EQ(styled->resizeTextMinSize, 20);

    // A button's caption left without a size gets the theme's button size.
    auto parts = kit::MakeButton(canvas, "Button", "Go", kit::ButtonStyle(), own);
    EXPECT_EQ(parts.caption->fontSize, own.type.button);
    EXPECT_EQ(parts.caption->color, Color::White());
}

// A decoration over a button lets the tap through; a panel over it stops it.
TEST_F(KitTest, PicturesLetTapsThroughAndPanelsAndButtonsCatchThem) {
    const auto style = kit::ButtonStyle().Art("art/ui/pill.svg", 26).Tinted(Color::White()).Inset(8, 8, 4, 4);
    auto parts = kit::MakeButton(canvas, "Buy", "Buy", style);
    kit::At(parts.button, {0, 0}, {300, 300}, {200, 80});
    EXPECT_EQ(parts.button->targetGraphic.get(), parts.body);
    EXPECT_EQ(parts.body->type, Image::Type::Sliced);
    EXPECT_EQ(parts.body->border.left, 26);
    // The caption is the last child, so it draws over the body, and it
    // fills the body less the insets.
    EXPECT_EQ(parts.caption->transform().GetSiblingIndex(), int(parts.button->transform().childCount()) - 1);
    const auto caption = Box(RectTransform::Of(parts.caption->gameObject()));
    EXPECT_NEAR(caption[0], 308, 0.01f);
    EXPECT_NEAR(caption[3], 376, 0.01f);

    int clicks = 0;
    auto sub = parts.button->onClick.Subscribe([&] { ++clicks; });

    GameObject* icon = kit::Child(canvas, "Icon");
    kit::At(icon, {0, 0}, {350, 310}, {60, 60});
    Image* picture = kit::Picture(icon, "art/ui/coin.svg");
    EXPECT_TRUE(picture->preserveAspect);
    Tap({380, 340});
    EXPECT_EQ(clicks, 1);

    GameObject* cover = kit::Child(canvas, "Cover");
    kit::Stretch(cover);
    kit::Sliced(cover, "art/ui/panel.svg", 36);
    Tap({380, 340});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

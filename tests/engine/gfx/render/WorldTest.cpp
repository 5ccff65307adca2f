// The world pass: cameras, sprite placement, flips and rotation, sorting.
#include "RenderFixture.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/render/SpriteRenderer.h"

using namespace engine;
using rendertest::Near;

namespace {

// Expected colours of the test art. The tests place sprites or a camera in the world, draw a
// frame, and compare single pixels with these values or with the background. World y grows upwards
// while render y grows downwards, so a sprite higher in the world is probed at a smaller y.
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};

using WorldTest = rendertest::RenderTest;

// At 100 picture pixels per world unit, the 200 x 100 bar comes out 2 x 1 units. The position is
// the sprite's pivot, which is its centre unless a test changes it.
SpriteRenderer* MakeSprite(const char* art, Vec2 pos, const char* name = "sprite") {
    auto* go = GameObject::Create(name);
    go->transform().localPosition = Vec3{pos.x, pos.y, 0};
    return go->AddComponent<SpriteRenderer>(Sprite(art, 100.f));
}

// Screen 200x400, orthographic size 5: 40 px per world unit, world origin at
// render (100, 200).
TEST_F(WorldTest, SpriteLandsWhereTheCameraSaysWithTint) {
    MakeCamera();
    auto* sr = MakeSprite("art/red_square.svg", {1, 2});
    EXPECT_EQ(sr->localSize(), (Vec2{1, 1}));
    Image img = Frame();
    // World (1, 2) lands at x = 100 + 1 * 40 = 140 and y = 200 - 2 * 40 = 120, so the one-unit
    // square covers 120 to 160 by 100 to 140. The probes sit two or three pixels either side of
    // its edges, clear of edge blending.
    EXPECT_TRUE(Near(img.At(140, 120), kRed));
    EXPECT_TRUE(Near(img.At(122, 102), kRed));
    EXPECT_TRUE(Near(img.At(158, 138), kRed));
    EXPECT_TRUE(Near(img.At(117, 120), rendertest::kBackground));
    EXPECT_TRUE(Near(img.At(140, 143), rendertest::kBackground));

    sr->color = Color{1, 1, 1, 0.5f};
    // Twice as wide about the same centre: the square now spans x 100 to 180, so 105 is inside and
    // 97 outside.
    sr->transform().localScale = Vec3{2, 1, 1};
    img = Frame();
    EXPECT_NEAR(img.At(105, 120).r, 0.5f, 0.03f);  // half alpha, twice as wide
    EXPECT_TRUE(Near(img.At(97, 120), rendertest::kBackground));

    sr->gameObject()->SetActive(false);
    img = Frame();
    EXPECT_TRUE(Near(img.At(140, 120), rendertest::kBackground));
}

TEST_F(WorldTest, PivotFlipRotationAndNegativeScale) {
    MakeCamera();
    // wide_bar: 2x1 units, green left half, yellow right half.
    auto* sr = MakeSprite("art/wide_bar.svg", {0, 0});
    // The probes are the centres of the bar's two halves after the transform. Unrotated, the bar
    // spans x 60 to 140, with the colours meeting at 100.
    struct Case {
        const char* label;
        bool flipX;
        float rotation;
        float scaleX;
        Vec2 probeGreen, probeYellow;  // render pixels
    };
    const std::vector<Case> cases = {
        {"plain", false, 0.f, 1.f, {80, 200}, {120, 200}},
        {"flipX", true, 0.f, 1.f, {120, 200}, {80, 200}},
        {"negative scale mirrors", false, 0.f, -1.f, {120, 200}, {80, 200}},
        {"flip and negative scale cancel", true, 0.f, -1.f, {80, 200}, {120, 200}},
        {"rotated 90 counter-clockwise", false, 90.f, 1.f, {100, 220}, {100, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Flip, rotation and scale are all set for each case, so nothing carries over from the one
        // before. For the 90 degree turn, the green centre goes from (-0.5, 0) to (0, -0.5) in the
        // world, which is render (100, 220).
        sr->flipX = c.flipX;
        sr->transform().localRotation = c.rotation;
        sr->transform().localScale = Vec3{c.scaleX, 1, 1};
        const Image img = Frame();
        EXPECT_TRUE(Near(img.At(int(c.probeGreen.x), int(c.probeGreen.y)), kGreen));
        EXPECT_TRUE(Near(img.At(int(c.probeYellow.x), int(c.probeYellow.y)), kYellow));
    }

    // Bottom-left pivot: the picture grows right and up from the position.
    sr->flipX = false;
    sr->transform().localRotation = 0;
    sr->transform().localScale = Vec3{1, 1, 1};
    // With the pivot at the corner, the bar covers x 100 to 180 and y 160 to 200. The background
    // probes lie just left of and just below the origin.
    sr->sprite.pivot = Vec2{0, 0};
    const Image img = Frame();
    EXPECT_TRUE(Near(img.At(102, 198), kGreen));
    EXPECT_TRUE(Near(img.At(178, 162), kYellow));
    EXPECT_TRUE(Near(img.At(98, 198), rendertest::kBackground));
    EXPECT_TRUE(Near(img.At(102, 202), rendertest::kBackground));
}

TEST_F(WorldTest, SortingByLayerThenOrderThenCreation) {
    SortingLayer::Define({"Back", "Default", "Front"});
    MakeCamera();
    auto* a = MakeSprite("art/red_square.svg", {0, 0}, "a");
    auto* b = MakeSprite("art/blue_square.svg", {0, 0}, "b");
    // Both sprites cover the same spot, so the centre pixel shows whichever is drawn last. a is
    // red and created first, b is blue.
    struct Case {
        const char* aLayer;
        int aOrder;
        const char* bLayer;
        int bOrder;
        Color top;
    };
    const std::vector<Case> cases = {
        {"Default", 0, "Default", 0, kBlue},  // later creation on top
        {"Default", 5, "Default", 0, kRed},    {"Default", -1, "Default", 0, kBlue},
        {"Front", -100, "Default", 100, kRed},  // layer beats order
        {"Default", 0, "Back", 50, kRed},      {"Back", 3, "Back", 2, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.aLayer) + " " + std::to_string(c.aOrder) + " vs " + c.bLayer + " " +
                     std::to_string(c.bOrder));
        a->SetSortingLayerName(c.aLayer);
        a->sortingOrder = c.aOrder;
        b->SetSortingLayerName(c.bLayer);
        b->sortingOrder = c.bOrder;
        EXPECT_TRUE(Near(Frame().At(100, 200), c.top));
    }
    // A disabled sprite leaves the list; enabling brings it back at its rank.
    b->SetEnabled(false);
    EXPECT_TRUE(Near(Frame().At(100, 200), kRed));
    b->SetEnabled(true);
    // b still has order 2 against a's 3 from the last case, so blue on top comes from the layer
    // alone.
    b->SetSortingLayerName("Front");
    EXPECT_TRUE(Near(Frame().At(100, 200), kBlue));

    // Emptied first so that the count covers just the two lookups: the unknown name logs once and
    // falls back to Default, which itself logs nothing.
    logged.clear();
    EXPECT_EQ(SortingLayer::ValueOf("Nope"), SortingLayer::ValueOf("Default"));
    EXPECT_EQ(logged.size(), 1u);
    // Layer names are shared state that outlives this test, so the custom list is dropped at the
    // end.
    SortingLayer::Define({});
}

TEST_F(WorldTest, CameraConversionsAtTwoAspectRatios) {
    struct Case {
        int w, h;
    };
    // The resolution is global, so it is saved here and put back after the loop for the tests that
    // follow.
    const int savedW = Screen::width(), savedH = Screen::height();
    for (const Case& c : std::vector<Case>{{1080, 1920}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetResolution(c.w, c.h);
        Camera* cam = MakeCamera({3, -2}, 5.f);
        // The orthographic size is half the view's height, so 5 shows 10 units at either shape. At
        // 1080 x 1920 that is 192 px per unit and 5.625 units across; at 1920 x 1080, 108 px and
        // about 17.8 units.
        const float aspect = float(c.w) / float(c.h);
        EXPECT_FLOAT_EQ(cam->aspect(), aspect);
        EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), float(c.h) / 10.f);
        const Rect view = cam->visibleWorldRect();
        EXPECT_FLOAT_EQ(view.w, 10.f * aspect);
        EXPECT_FLOAT_EQ(view.h, 10.f);

        const Vec3 centre = cam->WorldToScreenPoint(Vec3{3, -2, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w / 2.f);
        EXPECT_FLOAT_EQ(centre.y, c.h / 2.f);
        // Screen points start bottom-left; render points top-left.
        const Vec3 topRight = cam->WorldToScreenPoint(Vec3{view.x + view.w, view.y + view.h, 7});
        EXPECT_NEAR(topRight.x, float(c.w), 0.01f);
        EXPECT_NEAR(topRight.y, float(c.h), 0.01f);
        // Depth passes through the conversion unchanged.
        EXPECT_FLOAT_EQ(topRight.z, 7.f);
        const Vec2 topLeftRender = cam->WorldToRenderPoint({view.x, view.y + view.h});
        EXPECT_NEAR(topLeftRender.x, 0.f, 0.01f);
        EXPECT_NEAR(topLeftRender.y, 0.f, 0.01f);

        // Converting there and back must return the same point, even for (100, -100), far outside
        // the view, so neither direction may clamp to the screen.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-7.5f, 4.25f, 0}, Vec3{100, -100, 0}}) {
            const Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            const Vec2 back2 = cam->RenderToWorldPoint(cam->WorldToRenderPoint(p));
            EXPECT_NEAR(back2.x, p.x, 1e-3f);
            EXPECT_NEAR(back2.y, p.y, 1e-3f);
        }
        // Removed at once, so the next pass starts without this camera.
        DestroyImmediate(cam->gameObject());
    }
    Screen::SetResolution(savedW, savedH);
}

TEST_F(WorldTest, MainCameraPrefersTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created before the tagged camera, so being first is not what decides the choice.
    auto* other = GameObject::Create("other")->AddComponent<Camera>();
    Camera* tagged = MakeCamera();
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    DestroyImmediate(other->gameObject());
    // The tagged camera still exists but is disabled, so it does not count and there is no main
    // camera.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace

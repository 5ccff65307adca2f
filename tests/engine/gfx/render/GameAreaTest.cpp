// A frame wider than the game's design: the game area inside it, drawing
// confined to it between plain bands, pointer input mapped to it, and a
// headless frame resized through the window's size-changed event.
#include <functional>

#include "RenderFixture.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Physics2DRaycaster.h"

using namespace engine;
using rendertest::Describe;
using rendertest::Near;

namespace {

TEST(GameArea, DesignShapeAtFullHeightOnlyInWiderFrames) {
    struct Case {
        int designW, designH, frameW, frameH;
        Rect area;
    };
    const Case cases[] = {
        {1080, 1920, 540, 960, {0, 0, 540, 960}},  // the design's own shape
        {1080, 1920, 1280, 720, {437, 0, 405, 720}},
        {1080, 1920, 1920, 1080, {656, 0, 608, 1080}},  // 607.5 rounds up
        {1080, 1920, 2560, 1080, {976, 0, 608, 1080}},
        {1080, 1920, 720, 1600, {0, 0, 720, 1600}},  // narrower: the whole frame
        {1080, 1920, 1080, 1080, {236, 0, 608, 1080}},
        {0, 0, 1280, 720, {0, 0, 1280, 720}},  // no design: the whole frame
    };
    Screen::SetResolution(100, 100);  // every case below then changes the frame
    std::vector<std::pair<int, int>> raised;
    auto sub = Screen::onResolutionChanged.Subscribe([&](int w, int h) { raised.emplace_back(w, h); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.designW) + "x" + std::to_string(c.designH) + " in " + std::to_string(c.frameW) +
                     "x" + std::to_string(c.frameH));
        Screen::SetDesignSize(c.designW, c.designH);
        Screen::SetResolution(c.frameW, c.frameH);
        const Rect a = Screen::gameArea();
        EXPECT_EQ(a, c.area) << a.x << "," << a.y << " " << a.w << "x" << a.h;
        EXPECT_EQ(Screen::width(), int(c.area.w));
        EXPECT_EQ(Screen::height(), int(c.area.h));
        EXPECT_EQ(Screen::frameWidth(), c.frameW);
        EXPECT_EQ(Screen::framed(), c.area.w != float(c.frameW));
        ASSERT_FALSE(raised.empty());
        EXPECT_EQ(raised.back(), std::make_pair(int(c.area.w), int(c.area.h)));

        // Frame points (top-left origin) to screen points (the area's bottom-left).
        EXPECT_EQ(Screen::FrameToScreenPoint({a.x, 0}), Vec2(0, a.h));
        EXPECT_EQ(Screen::FrameToScreenPoint({a.x + a.w, a.h}), Vec2(a.w, 0));
        EXPECT_EQ(Screen::ScreenToFramePoint(Screen::FrameToScreenPoint({a.x + 7, 11})), Vec2(a.x + 7, 11));
        EXPECT_TRUE(Screen::InGameArea({a.x, 5}));
        EXPECT_TRUE(Screen::InGameArea({a.x + a.w - 1, 5}));
        EXPECT_FALSE(Screen::InGameArea({a.x + a.w, 5}));
        EXPECT_EQ(Screen::InGameArea({a.x - 1, 5}), false);
        EXPECT_TRUE(Screen::ContainsScreenPoint({0, 0}));
        EXPECT_FALSE(Screen::ContainsScreenPoint({-1, 5}));
        EXPECT_FALSE(Screen::ContainsScreenPoint({a.w + 1, 5}));
        raised.clear();
    }
    Screen::SetDesignSize(0, 0);
    Screen::SetResolution(540, 960);
}

// Draws whatever the test asks, over the world.
class Painter : public ScreenOverlay {
public:
    explicit Painter(std::function<void(Renderer&)> f) : paint(std::move(f)) { RegisterOverlay(); }
    void Draw(Renderer& r) override { paint(r); }
    std::function<void(Renderer&)> paint;
};

// A 400x200 frame around a 100x200 design: the game area is x 150..250.
class FramedTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        Screen::SetDesignSize(100, 200);
        Start(400, 200);
    }
    void TearDown() override {
        Screen::SetDesignSize(0, 0);
        RenderTest::TearDown();
    }
    static constexpr float kLeft = 150;
    const Color kBlue{0, 0, 1, 1};
    const Color kBand{0, 0, 0.55f, 1};  // the ground colour, dimmed
};

TEST_F(FramedTest, TheSceneDrawsInTheGameAreaBetweenPlainBands) {
    ASSERT_EQ(Screen::gameArea(), (Rect{kLeft, 0, 100, 200}));
    Camera* cam = MakeCamera({0, 0}, 5.f);  // 20 px per unit, 5 units across
    cam->backgroundColor = kBlue;
    // A road far wider than the view, through its middle.
    auto* road = GameObject::Create("road");
    auto* sr = road->AddComponent<SpriteRenderer>(Sprite("art/red_square.svg"));
    sr->size = Vec2{20, 2};
    // Render point (0,0) is the game area's corner; a see-through tinted
    // picture takes the back-end's kept-draw path from its second frame.
    Painter corner([](Renderer& r) { r.FillRect(Rect{0, 0, 20, 20}, Color{0, 1, 0, 1}); });
    Painter veil([](Renderer& r) {
        r.DrawTexture(*r.textures().Get("art/wide_bar.svg", 100), nullptr, Rect{0, 150, 100, 50}, Color{1, 1, 1, 0.5f});
    });

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Image img = Frame();
        ASSERT_EQ(img.width, 400);
        struct Probe {
            int x, y;
            Color expected;
        };
        const Probe probes[] = {
            {int(kLeft) + 50, 100, {1, 0, 0, 1}},  // the road, inside
            {int(kLeft) + 1, 100, {1, 0, 0, 1}},
            {20, 100, kBand},  // the road stops at the game's edges
            {int(kLeft) - 10, 100, kBand},
            {int(kLeft) + 110, 100, kBand},
            {395, 100, kBand},
            {int(kLeft) + 5, 5, {0, 1, 0, 1}},  // the overlay's corner
            {int(kLeft) - 10, 5, kBand},
            {int(kLeft) + 25, 175, {0, 0.5f, 0.5f, 1}},     // half green over blue
            {int(kLeft) + 75, 175, {0.5f, 0.5f, 0.5f, 1}},  // half yellow over blue
            {int(kLeft) - 10, 175, kBand},
            {int(kLeft) + 110, 175, kBand},
            {int(kLeft) + 50, 60, kBlue},
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(img.At(p.x, p.y), p.expected))
                << "at " << p.x << "," << p.y << " got " << Describe(img.At(p.x, p.y));
    }
    // The bands shade a little towards the game and are otherwise flat.
    const Image img = Frame();
    EXPECT_LT(img.At(int(kLeft) - 1, 100).b, img.At(int(kLeft) - 20, 100).b);
    EXPECT_LT(img.At(int(kLeft) + 100, 100).b, img.At(int(kLeft) + 120, 100).b);
    EXPECT_EQ(img.At(2, 2), img.At(397, 197));
}

TEST_F(FramedTest, PointersMapToTheGameAreaAndPressesBesideItAreDropped) {
    Input::Install();
    Input::Reset();
    auto step = [] { Engine::Get().Step(); };

    // Injected positions are screen points; the events carry frame points.
    Input::InjectPointerDown({30, 40});
    step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 40));
    Input::InjectPointerUp({30, 40});
    step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // A click on the left band moves the pointer but presses nothing.
    Input::InjectPointerDown({-100, 40});
    step();
    EXPECT_EQ(Input::mousePosition(), Vec2(-100, 40));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    Input::InjectPointerUp({-100, 40});
    step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // Fingers: one on the right band is never tracked; one in the area is.
    Input::InjectPointerDown({120, 100}, 3);
    Input::InjectPointerDown({60, 100}, 4);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 60, 0.01f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 100, 0.01f);
    Input::InjectPointerUp({120, 100}, 3);
    Input::InjectPointerUp({60, 100}, 4);
    step();
    step();
    EXPECT_EQ(Input::touchCount(), 0);

    // Nothing is hit beside the game, though the world goes on there.
    Camera* cam = MakeCamera({0, 0}, 5.f);
    cam->gameObject()->AddComponent<ui::Physics2DRaycaster>();
    GameObject::Create("field")->AddComponent<BoxCollider2D>(Vec2{40, 40});
    auto* events = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    EXPECT_FALSE(events->RaycastAll(Vec2{50, 100}).empty());
    EXPECT_TRUE(events->RaycastAll(Vec2{-30, 100}).empty());
    EXPECT_TRUE(events->RaycastAll(Vec2{130, 100}).empty());
}

TEST_F(FramedTest, TheWindowsSizeChangedEventResizesTheHeadlessFrame) {
    Input::Install();
    Camera* cam = MakeCamera({0, 0}, 5.f);
    cam->backgroundColor = kBlue;
    struct Case {
        int w, h;
        Rect area;
    };
    for (const Case& c :
         {Case{200, 400, {0, 0, 200, 400}}, Case{600, 200, {250, 0, 100, 200}}, Case{300, 100, {125, 0, 50, 100}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Input::InjectWindowResize(c.w, c.h);
        Engine::Get().Step();
        EXPECT_EQ(Screen::frameWidth(), c.w);
        EXPECT_EQ(Screen::frameHeight(), c.h);
        EXPECT_EQ(Screen::gameArea(), c.area);
        EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), c.area.h / 10.f);
        const Image img = Frame();
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_TRUE(Near(img.At(int(c.area.x + c.area.w / 2), c.h / 2), kBlue));
        if (c.area.x > 0) {
            EXPECT_TRUE(Near(img.At(2, c.h / 2), kBand)) << Describe(img.At(2, c.h / 2));
        }
    }
}

}  // namespace

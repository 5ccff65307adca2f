// Whole frames: the engine's Render phase drawing world then overlays,
// particles, and the runner writing a headless screenshot at the end.
#include <filesystem>

#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/core/Application.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/ParticleRenderer.h"
#include "engine/gfx/render/SpriteRenderer.h"

using namespace engine;
using rendertest::Near;

namespace {

using FrameTest = rendertest::RenderTest;

// A flat strip across the top 50 pixels of the frame, used to see which overlay ends up in front.
// It registers itself on construction, so creating one is enough for the next engine step to draw
// it. The tests here set up a scene, advance the engine or run the whole application, then probe
// single pixels, with y counted down from the top.
class Banner : public ScreenOverlay {
public:
    explicit Banner(Color c) : color(c) { RegisterOverlay(); }
    void Draw(Renderer& r) override { r.FillRect(Rect{0, 0, 200, 50}, color); }
    Color color;
};

TEST_F(FrameTest, EngineStepDrawsWorldThenOverlaysInOrder) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color{0, 0, 1, 1};
    auto* go = GameObject::Create("car");
    go->transform().localPosition = Vec3{0, 3.875f, 0};  // render y 25..65, half under the banners
    go->AddComponent<SpriteRenderer>(Sprite("art/red_square.svg", 100.f));
    Banner top(Color{0, 1, 0, 1});
    Banner under(Color{1, 1, 0, 1});
    // Both banners cover the same rectangle and this one registered first, so green in front shows
    // that the higher sortingOrder draws later, whatever the order of creation.
    top.sortingOrder = 10;

    // One Step must render exactly one frame, so the counter is compared with its earlier value
    // rather than a fixed number.
    const uint64_t before = Graphics::Get().framesRendered();
    Engine::Get().Step();
    EXPECT_EQ(Graphics::Get().framesRendered(), before + 1);
    const Image img = renderer().ReadPixels();
    EXPECT_TRUE(Near(img.At(100, 20), Color{0, 1, 0, 1}));   // overlay over sprite
    EXPECT_TRUE(Near(img.At(100, 200), Color{0, 0, 1, 1}));  // camera background
    // Row 60 is below the banners' last row, 49, and still inside the sprite, which ends at 65.
    EXPECT_TRUE(Near(img.At(100, 60), Color{1, 0, 0, 1}));   // sprite below the banners

    // Without a camera the world is skipped but overlays still draw.
    DestroyImmediate(cam->gameObject());
    // The blue of the previous frame must be gone, which shows the frame is cleared even with no
    // camera to fill it.
    Engine::Get().Step();
    const Image bare = renderer().ReadPixels();
    EXPECT_TRUE(Near(bare.At(100, 200), Color{0, 0, 0, 1}));
    EXPECT_TRUE(Near(bare.At(100, 20), Color{0, 1, 0, 1}));
}

TEST_F(FrameTest, ParticlesDrawAtTheirWorldPositions) {
    MakeCamera();
    auto* go = GameObject::Create("burst");
    // At 40 pixels per unit in a 200x400 frame, (-1,-1) lands at x = 100 - 40 = 60 and y = 200 +
    // 40 = 240.
    go->transform().localPosition = Vec3{-1, -1, 0};
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop(true, true);
    // With no emission over time, the only particles are those from Emit, so the frame before it
    // must be plain background.
    ps->rateOverTime = 0;
    ps->shape = ParticleShape::Point;
    // No speed and a point shape keep all five particles on the object's position, where the pixel
    // probe looks.
    ps->startSpeed = ParticleRange(0.f);
    ps->startSize = ParticleRange(1.f);
    ps->startLifetime = ParticleRange(10.f);
    ps->startColor = Color{1, 0, 0, 1};
    auto* pr = go->AddComponent<ParticleRenderer>();
    EXPECT_TRUE(Near(Frame().At(60, 240), rendertest::kBackground));

    ps->Emit(5);
    const Image img = Frame();
    EXPECT_EQ(pr->particlesDrawn(), 5u);
    EXPECT_GT(img.At(60, 240).r, 0.9f);  // world (-1,-1)
    // The mirrored spot, world (1,1), would be red if both axes were flipped.
    EXPECT_TRUE(Near(img.At(140, 160), rendertest::kBackground));
}

TEST(RunnerScreenshot, HeadlessRunWritesTheLastFrameAtTheRequestedSize) {
    const auto dir = std::filesystem::temp_directory_path() / "tollway_render_runner";
    // Removes leftovers first, so a picture from an earlier run cannot pass for this one's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    const std::string data = (dir / "data").string();
    std::vector<std::string> args = {"tollway", "--headless",   "--fixed-dt", "--frames",   "3", "--size",
                                     "64x48",   "--screenshot", shot,         "--data-dir", data};
    // The pointers lead into the strings of args, which must stay alive and unmodified until
    // RunApplication returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Engine::StartFreshWorld();
    ASSERT_EQ(RunApplication(int(argv.size()), argv.data()), 0);
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << shot;
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 48);
    SDL_FreeSurface(s);
    // The runner closes graphics itself before returning.
    EXPECT_FALSE(Graphics::initialized());

    // A malformed size is refused before anything opens.
    for (const char* size : {"64by48", "540x960x3", "64x48 "}) {
        SCOPED_TRACE(size);
        std::vector<std::string> bad = {"tollway", "--headless", "--size", size, "--data-dir", data};
        std::vector<char*> badv;
        for (auto& a : bad) badv.push_back(a.data());
        // Exit code 2 marks refused arguments, apart from the 0 of a good run. A wrong separator,
        // a third number and a trailing space are all refused, so a valid beginning such as 64x48
        // is not enough.
        EXPECT_EQ(RunApplication(int(badv.size()), badv.data()), 2);
    }
    Engine::StartFreshWorld();
    std::filesystem::remove_all(dir);
}

// Only queues the events; the key takes effect when a later engine step reads them. Press and
// release arrive together, so the toggle must react to a key that is already up again.
void PressKey(SDL_Keycode key) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
}

TEST_F(FrameTest, F3TogglesTheStatsPanelOverTheFrame) {
    // Installed before any step, so that the queued key events reach the game.
    Input::Install();
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color{0, 0, 1, 1};
    Engine::Get().StepFrames(2);
    EXPECT_FALSE(Graphics::Get().statsOverlay());
    EXPECT_TRUE(Near(renderer().ReadPixels().At(2, 2), Color{0, 0, 1, 1}));

    PressKey(SDLK_F3);
    Engine::Get().StepFrames(2);
    ASSERT_TRUE(Graphics::Get().statsOverlay());
    const Image shown = renderer().ReadPixels();
    // The panel darkens the corner and carries text; the far corner is untouched.
    EXPECT_LT(shown.At(2, 2).b, 0.6f);
    EXPECT_TRUE(Near(shown.At(199, 399), Color{0, 0, 1, 1}));
    // The background has no red, so a pixel with red above one half can only come from the panel's
    // text. The scan of the 120x40 corner stops at the first one.
    bool text = false;
    for (int y = 0; y < 40 && !text; ++y)
        for (int x = 0; x < 120 && !text; ++x) text = shown.At(x, y).r > 0.5f;
    EXPECT_TRUE(text) << "no light text in the panel";

    // A second press has to restore the plain corner, not just clear the flag.
    PressKey(SDLK_F3);
    Engine::Get().StepFrames(2);
    EXPECT_FALSE(Graphics::Get().statsOverlay());
    EXPECT_TRUE(Near(renderer().ReadPixels().At(2, 2), Color{0, 0, 1, 1}));
}

}  // namespace

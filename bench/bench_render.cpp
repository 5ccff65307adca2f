// Frame time of the headless software renderer at phone resolution
// (1080x1920) with a busy scene: 500 sprites and 100 labels.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Font.h"
#include "engine/gfx/render/SpriteRenderer.h"

namespace {

using namespace engine;

// A column of labels drawn as a screen overlay, optionally changing some
// texts each frame the way money counters do.
class Labels : public ScreenOverlay {
public:
    // Label i reads 1000 + 37i, so the first two are "$ 1000K" and "$ 1037K", and even ones are
    // bold. Registration comes last, once the list that Draw walks is full.
    Labels(int count, int changingPerFrame) : m_changing(changingPerFrame) {
        for (int i = 0; i < count; ++i) {
            auto t = std::make_unique<TextTexture>();
            t->SetText("$ " + std::to_string(1000 + i * 37) + "K");
            TextStyle s;
            s.size = 36;
            s.bold = i % 2 == 0;
            t->SetStyle(s);
            m_texts.push_back(std::move(t));
        }
        RegisterOverlay();
    }

    // m_frame counts text changes, not frames, and goes on from one Draw to the next. With 10
    // changes and 100 labels, the first call rewrites labels 1 to 10 and the next 11 to 20, so
    // each label changes once in ten frames, to a number not used before. The empty check keeps
    // the modulo from dividing by zero.
    void Draw(Renderer& r) override {
        for (int i = 0; i < m_changing && !m_texts.empty(); ++i) {
            m_frame++;
            m_texts[size_t(m_frame) % m_texts.size()]->SetText("$ " + std::to_string(m_frame) + "K");
        }
        for (size_t i = 0; i < m_texts.size(); ++i) {
            // Five columns: label 99 lands at x 850, y 1815, so its 200 x 60 box still fits a 1080
            // x 1920 frame.
            const float x = float(i % 5) * 210.f + 10.f, y = float(i / 5) * 95.f + 10.f;
            m_texts[i]->Draw(r, Rect{x, y, 200, 60}, 0.5f);
        }
    }

private:
    std::vector<std::unique_ptr<TextTexture>> m_texts;
    int m_changing;
    long m_frame = 0;
};

void SetUpScene(bool rotated) {
    Engine::StartFreshWorld();
    Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    GraphicsOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 1920;
    Graphics::Init(o);
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 8;
    for (int i = 0; i < 500; ++i) {
        auto* go = GameObject::Create("sprite");
        // Twenty columns by 25 rows, centres running from -4.3 to 4.25 across and from -7.5 to 6.9
        // up.
        go->transform().localPosition = Vec3{float(i % 20) * 0.45f - 4.3f, float(i / 20) * 0.6f - 7.5f, 0};
        if (rotated) go->transform().localRotation = float(i * 7 % 360);
        auto* sr = go->AddComponent<SpriteRenderer>(Sprite("art/placeholder.svg", 128.f));
        // Neighbours get different sorting orders, and every third sprite is translucent (167 of
        // the 500), so blending is part of the cost.
        sr->sortingOrder = i % 7;
        sr->color = Color{1, 1, 1, i % 3 == 0 ? 0.7f : 1.f};
    }
}

void BM_Frame(benchmark::State& state) {
    SetUpScene(state.range(1) != 0);
    Labels labels(100, int(state.range(0)));
    // Labels set to change already do so in this untimed frame, so the timed ones carry on from
    // there.
    Graphics::Get().RenderFrame();  // first frame rasterises art and texts
    for (auto _ : state) {
        Graphics::Get().RenderFrame();
    }
    // Read before Shutdown, while the renderer still exists.
    state.counters["drawCalls"] = double(Graphics::Get().renderer().drawCalls());
    Engine::StartFreshWorld();
    Graphics::Shutdown();
}

}  // namespace

// Arguments: labels whose text changes every frame; sprites turned (1) or
// upright (0).
BENCHMARK(BM_Frame)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({0, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

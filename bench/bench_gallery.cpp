// Whole-frame cost of the gallery scene, headless at phone resolution
// (1080x1920), with 500 extra world sprites and 100 extra interface labels on
// top of its own widgets, tweens and particles. Each iteration is one full
// engine frame (input, update, tweens, layout, render), not just the draw.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/GalleryScene.h"

namespace {

using namespace engine;

bool LoadGallery() {
    Engine::StartFreshWorld();
    Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    GraphicsOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 1920;
    if (!Graphics::Init(o)) return false;
    scenes::RegisterGalleryScene();
    SceneManager::LoadScene("gallery");
    Engine::Get().Step();  // the switch happens at the end of this frame
    return GameObject::Find("Canvas") != nullptr;
}

void AddLoad(int sprites, int texts) {
    const char* art[] = {"art/ui/coin.svg", "art/ui/dot.svg", "art/ui/knob.svg"};
    for (int i = 0; i < sprites; ++i) {
        auto* go = GameObject::Create("Extra Sprite");
        go->transform().localPosition = Vec3{float(i % 20) * 0.5f - 4.75f, float(i / 20) * 0.7f - 8.5f, 0};
        go->transform().localRotation = float(i * 13 % 360);
        auto* sr = go->AddComponent<SpriteRenderer>(Sprite(art[i % 3], 100.f));
        sr->size = Vec2{0.45f, 0.45f};
        sr->sortingOrder = i % 7;
        sr->color = Color{1, 1, 1, i % 4 == 0 ? 0.6f : 1.f};
    }
    GameObject* canvas = GameObject::Find("Canvas");
    for (int i = 0; i < texts; ++i) {
        GameObject* go = ui::CreateUIObject("Extra Label", canvas);
        auto* rt = go->GetComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {20.f + float(i % 5) * 210.f, -220.f - float(i / 5) * 84.f};
        rt->sizeDelta = {200, 60};
        auto* t = go->AddComponent<ui::Text>("$ " + std::to_string(1000 + i * 37) + "K", 34.f);
        t->raycastTarget = false;
    }
}

void BM_GalleryFrame(benchmark::State& state) {
    if (!LoadGallery()) {
        state.SkipWithError("the gallery scene did not load");
        return;
    }
    AddLoad(int(state.range(0)), int(state.range(1)));
    Engine::Get().Step();  // first frame rasterises the new art and texts
    for (auto _ : state) Engine::Get().Step();
    state.counters["drawCalls"] = double(Graphics::Get().renderer().drawCalls());
    Engine::StartFreshWorld();
    Graphics::Shutdown();
}

}  // namespace

// Arguments: extra sprites, extra labels. The bare scene is the baseline.
BENCHMARK(BM_GalleryFrame)
    ->Args({0, 0})
    ->Args({500, 100})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

// Frame-loop costs: one frame with many updating components, and resuming
// many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace {

// Adds a fixed 0.016 instead of asking the engine for the frame time, so the work is the same in
// every frame: at speed 1, x grows by 0.016 per Update.
struct Mover : engine::Component {
    float speed = 1;
    void Update() override { transform().localPosition.x += speed * 0.016f; }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine::StartFreshWorld();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("mover")->AddComponent<Mover>();
    auto& e = engine::Engine::Get();
    e.Step();  // starts them
    for (auto _ : state) e.Step();
    // Counts component updates, not frames: 100 iterations with n = 10000 report 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::StartFreshWorld();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The loop has no exit, so one start serves however many frames the benchmark runs. It keeps the
// raw pointer, so the counter must outlive every resume.
engine::Routine Loop(int* counter) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*counter;
    }
}

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine::StartFreshWorld();
    const int n = static_cast<int>(state.range(0));
    int counter = 0;
    // One plain component owns all n routines, so the frame has no Update override of this file's
    // to run.
    auto* owner = engine::GameObject::Create("owner")->AddComponent<engine::Component>();
    for (int i = 0; i < n; ++i) owner->StartCoroutine(Loop(&counter));
    auto& e = engine::Engine::Get();
    for (auto _ : state) e.Step();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::StartFreshWorld();
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Cost of one tween-manager frame with many running tweens: plain float
// tweens, transform moves, and the same number inside sequences.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"
#include "engine/fx/TweenManager.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Tweens long enough (and looping) that none ends during the measurement.
void BM_FloatTweens(benchmark::State& state) {
    engine::TweenManager::Reset();
    const auto n = static_cast<size_t>(state.range(0));
    // Sized once and not resized afterwards, because the tweens below keep raw pointers to its
    // elements.
    std::vector<float> values(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        // Durations run from 10 to 16, which spreads the turning points; i = 9 gives 10 + 9 % 7 =
        // 12.
        engine::Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 10.0f + i % 7)
            .SetEase(engine::Ease::OutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        engine::TweenManager::Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
    }
    // Counts one item per tween per frame, so the reported rate is tweens advanced per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    // Drops the tweens before values goes out of scope, since their getters and setters point into
    // it.
    engine::TweenManager::Reset();
}
BENCHMARK(BM_FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TransformMoves(benchmark::State& state) {
    engine::Engine::StartFreshWorld();
    const auto n = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < n; ++i) {
        auto* go = engine::GameObject::Create("v");
        // Durations cycle through 8 to 12, so the moves do not all turn in the same frame.
        engine::Tween::LocalMove(go->transform(), {5, -30, 0}, 8.0f + i % 5)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) engine::TweenManager::Update(kDt, kDt);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    engine::Engine::StartFreshWorld();
}
BENCHMARK(BM_TransformMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 tweens as 2,500 looping four-step bounce sequences.
void BM_Sequences(benchmark::State& state) {
    engine::TweenManager::Reset();
    // Four steps make one sequence, so 10,000 gives 2,500. An argument that is not a multiple of 4
    // is rounded down, and the item count below follows the rounded number.
    const auto n = static_cast<size_t>(state.range(0)) / 4;
    std::vector<float> values(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        auto step = [v](float to, float d) {
            return engine::Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, to, d);
        };
        // One loop lasts 0.1 + 0.1 + 0.1 + 0.5 = 0.8 s, or 48 frames at kDt. The last step goes
        // from 1.0 to 1.0 and so acts as a pause.
        engine::Sequence::Create()
            .Append(step(0.85f, 0.1f))
            .Append(step(1.1f, 0.1f))
            .Append(step(1.0f, 0.1f))
            .Append(step(1.0f, 0.5f))
            .SetLoops(-1);
    }
    for (auto _ : state) {
        engine::TweenManager::Update(kDt, kDt);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * 4);
    engine::TweenManager::Reset();
}
BENCHMARK(BM_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

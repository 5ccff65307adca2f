// The list of running tweens and its hook into the frame loop.
#include "engine/fx/TweenManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/fx/Tween.h"

namespace engine {
namespace {

struct State {
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;
    // Held by the system registered in the engine. The engine drops its
    // systems when a world starts afresh, which expires this, so the next tween finds
    // out, forgets the tweens of the old world and registers again.
    std::weak_ptr<int> installed;
    bool updating = false;

    ~State() {
        // Break handle cycles (a callback holding its own tween) before the
        // tweens go.
        for (auto& t : tweens) t->KillSilently();
    }
};

State& S() {
    static State s;
    return s;
}

void DropAll() {
    auto& s = S();
    auto old = std::move(s.tweens);
    s.tweens.clear();
    for (auto& t : old) t->KillSilently();
}

void CheckInstalled() {
    auto& s = S();
    if (!s.installed.expired()) return;
    if (!s.tweens.empty() && !s.updating) DropAll();
    TweenManager::Install();
}

void Compact() {
    auto& v = S().tweens;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return t->killed || t->sequenced; }), v.end());
}

}  // namespace

void TweenManager::Install() {
    auto token = std::make_shared<int>(0);
    S().installed = token;
    Engine::Get().AddSystem(Phase::Tweens, "tweens", [token] { TweenManager::UpdateFromEngineTime(); });
}

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& core) {
    CheckInstalled();
    S().tweens.push_back(core);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    auto& s = S();
    if (s.updating) return;  // a callback cannot re-enter the update
    s.updating = true;
    // Tweens created by callbacks during this pass start next frame.
    const size_t n = s.tweens.size();
    for (size_t i = 0; i < n && i < s.tweens.size(); ++i) {  // a callback may reset the list
        std::shared_ptr<detail::TweenCore> t = s.tweens[i];  // may be the last reference after a callback
        if (t->killed || t->sequenced) continue;
        if (t->TargetGone()) {
            t->KillSilently();
            continue;
        }
        t->Advance(t->unscaledTime ? unscaledDeltaTime : deltaTime);
    }
    s.updating = false;
    Compact();
}

void TweenManager::UpdateFromEngineTime() { Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

size_t TweenManager::ActiveCount() {
    if (S().installed.expired() && !S().updating) DropAll();
    size_t n = 0;
    for (const auto& t : S().tweens)
        if (!t->killed && !t->sequenced && !t->TargetGone()) ++n;
    return n;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    auto list = S().tweens;
    int n = 0;
    for (auto& t : list) {
        if (t->killed || t->sequenced || t->target != target) continue;
        if (t->TargetGone()) {
            t->KillSilently();
            continue;
        }
        if (complete) t->Complete();
        t->Kill();
        ++n;
    }
    if (!S().updating) Compact();
    return n;
}

int TweenManager::CompleteTweensOf(const Object* target) {
    if (!target) return 0;
    auto list = S().tweens;
    int n = 0;
    for (auto& t : list) {
        if (t->killed || t->sequenced || t->target != target || t->complete) continue;
        t->Complete();
        ++n;
    }
    if (!S().updating) Compact();
    return n;
}

bool TweenManager::IsTweening(const Object* target) {
    if (!target) return false;
    for (const auto& t : S().tweens)
        if (!t->killed && !t->sequenced && t->target == target && !t->TargetGone() && t->playing && !t->complete)
            return true;
    return false;
}

void TweenManager::Reset() {
    DropAll();
    S().installed.reset();
}

}  // namespace engine

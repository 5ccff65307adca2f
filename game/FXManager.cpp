// The money burst of collects.
#include "game/FXManager.h"

#include "engine/core/GameObject.h"

namespace Game {

void FXManager::Awake() {
    if (FXManager* current = s_instance.get(); current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
}

void FXManager::PlayMoney(bool isRewarded) {
    OnMoneyPlayed.Invoke(isRewarded);
    engine::ParticleSystem* ps = m_moneyPS.get();
    if (!ps) return;
    if (isRewarded) {
        ps->SetBursts({{0.f, 20, 8, 0.05f}, {0.25f, 20, 8, 0.05f}});
    } else {
        ps->SetBursts({{0.f, 10, 8, 0.05f}});
    }
    // Start a fresh cycle so the new bursts run from their first one.
    ps->Stop(true, false);
    ps->Play();
}

}  // namespace Game

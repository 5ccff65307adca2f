// `FXManager`: the one money particle burst played when coins are collected.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"

namespace Game {

class FXManager : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> m_moneyPS;

    // Coins were collected (rewarded or not); the collect sound listens.
    static inline engine::Event<bool> OnMoneyPlayed;

    static FXManager* Instance() { return s_instance.get(); }
    void PlayMoney(bool isRewarded);
    void Awake() override;

private:
    static inline engine::Ref<FXManager> s_instance;
};

}  // namespace Game

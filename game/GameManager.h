// `GameManager`: the main scene's driver of the economy. Every payment ends
// in `CashIn`, which applies the multipliers, shows the floating gain text and
// credits pending coins and experience; experience past the threshold raises
// the level. It also pays the other stations' income once a second, holds the
// golden-booster multipliers, runs the VIP countdown, the bulldozer event and
// the limited-booster offer schedule, and relays upgrades and station changes
// to the stations.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BigInteger.h"
#include "core/GameEvent.h"
#include "core/Singleton.h"
#include "data/BoosterType.h"
#include "data/Services.h"
#include "data/UpgradeType.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Text.h"
#include "game/IMainPanel.h"

namespace Game {

namespace Stations {
class Farm;
}

class GameManager : public Singleton<GameManager> {
public:
    explicit GameManager(Services services) : m_services(services) {}
    static inline engine::Event<> OnLevelUp;
    static inline engine::Event<bool> CoinEffect;
    static inline engine::Event<> onBuldozerEventStarted;

    // ---- Set in the scene ----
    engine::Ref<engine::Component> m_mainPanel;  // a component deriving from IMainPanel
    engine::Template m_money;                    // floating gain text: a text child, optional particles
    std::vector<engine::Ref<Stations::Farm>> m_farms;
    engine::Ref<engine::SpriteRenderer> m_bonusVeil;
    IMissionPack* m_currentMissions = nullptr;  // an asset outliving the scene
    engine::Ref<Events::GameEvent> m_levelUpEvent;
    engine::Ref<Events::GameEvent> m_upgradeEvent;
    engine::Ref<Events::GameEvent> m_cityEvent;
    engine::Ref<Events::GameEvent> m_vehiclePayEvent;

    // ---- State ----
    core::BigInteger m_gainMultiplier{1};
    int32_t speedMultiplier = 1;
    bool justUnlockedVehicle = false;
    bool m_buldozer = false;
    engine::RoutineHandle m_limitedBoosterRoutine;
    float m_vipTime = 0;
    bool waitingForVip = false;
    bool vipRunning = false;
    bool uiInitialized = false;
    bool m_mustShowLimitedBooster = false;
    float m_earningTimer = 0;
    bool m_coinFx = false;
    bool allowVip = true;

    void CashIn(const core::BigInteger& _value, engine::Vec3 _position);
    void AddCurrency(const core::BigInteger& currencyToAdd);
    void LevelUp();
    void ComputeNeededXP();
    void FarmEarning();
    void GetBoostersEffects(Boosters::BoosterType type);
    void UpdateUpgrades(UpgradeType _type);
    void ActivateFarm();
    void UpdateQueuePositions(float _yPos);
    void StartBuldozerEvent();
    void EndBuldozerEvent();
    void DisplayLimitedBoosterManager(float time);
    void CoinFx();
    void OnMissionPackClaimed(int32_t index);
    void OnRewardedVideoAvailabilityChange(bool value);
    void VipTimer();
    // The line's side of the VIP and new-vehicle requests: a lane asks, and
    // the manager keeps its own flags.
    bool VipWaiting() const { return waitingForVip; }
    void VipSpawned() {
        waitingForVip = false;
        vipRunning = true;
    }
    void VipLeft() { vipRunning = false; }
    // True once after a vehicle kind was unlocked: the next vehicle is of it.
    bool TakeJustUnlockedVehicle() {
        const bool was = justUnlockedVehicle;
        justUnlockedVehicle = false;
        return was;
    }

    IMainPanel* mainPanel() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    bool m_missionsLoaded = false;
    engine::Routine LimitedBoosterRoutine(float time);
    void FadeVeil(float alpha, float seconds);

    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_claimSubscription;
    engine::Tween m_veilTween;
    bool m_started = false;

    // Gain texts still rising: a payment that lands on one near its start
    // adds to it, and one that would cover another rises above it.
    struct GainText {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::ui::Text> label;  // its words, looked up once
        core::BigInteger amount;
        engine::Vec3 start;
    };
    std::vector<GainText> m_gainTexts;
    // Every gain text made so far; one that has risen and gone is hidden and
    // shown again for a later payment instead of a new one being made.
    struct PooledGain {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::ui::Text> label;
        engine::Ref<engine::ParticleSystem> particles;
        std::vector<engine::WorldDrawable*> drawables;
    };
    std::vector<PooledGain> m_gainTextPool;
    PooledGain TakeGainText(engine::Vec3 position);
    void ShowGain(const core::BigInteger& amount, engine::Vec3 position);
};

}  // namespace Game

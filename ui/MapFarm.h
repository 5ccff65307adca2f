// One station's entry on the world map (and in the unlock popup): locked
// until the level is reached and the previous station is owned, then
// unlockable for its price, then unlocked with its income shown and a bounce
// now and then. A tap travels to an unlocked station or buys an unlockable one.
#pragma once

#include <cstdint>

#include "core/GameEvent.h"
#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace Game::UI {

class MapFarm : public engine::Component {
public:
    enum class Status { LOCKED, UNLOCKABLE, UNLOCKED };

    // A station was chosen on the map (travel there).
    static inline engine::Event<int32_t> onFarmButtonClick;
    // The next station can be bought now / a station was bought.
    static inline engine::Event<> OnFarmUnlockable;
    static inline engine::Event<int32_t> OnFarmUnlocked;

    explicit MapFarm(Services services) : m_services(services) {}

    int32_t m_farmIndex = 0;
    engine::Ref<PushButton> m_button;
    engine::Ref<engine::GameObject> m_lockedStatus, m_unlockableStatus, m_unlockedStatus;
    engine::Ref<engine::ui::Image> m_veil;
    engine::Ref<engine::ui::Text> m_levelNeededText, m_levelNeededText2, m_moneyNeededText, m_moneyDisplayText;
    // The unlockable line: "ready" in the offer's colour when the price is
    // there, what is missing in the muted one when it is not.
    engine::Ref<engine::ui::Text> m_unlockableText;
    engine::Color m_readyColor, m_waitingColor;
    engine::Ref<Events::GameEvent> m_cityEvent;
    bool m_unlockMode = false;
    float m_animationStartDelay = 0.5f;
    float m_animationDelay = 3.0f;

    Status status() const { return m_status; }

    void UpdateStatus();
    void OnFarmButtonClick();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine IncomeRoutine();
    Services m_services;
    Status m_status = Status::LOCKED;
    bool m_started = false;
    engine::RoutineHandle m_income;
    engine::Sequence m_bounce;
    engine::SubscriptionBag m_subscriptions;
};

// Shows and hides another object together with its own (a status's caption
// on the entry's button goes with the status's line on the entry).
class StatusLink : public engine::Component {
public:
    engine::Ref<engine::GameObject> other;
    void OnEnable() override {
        if (auto* g = other.get()) g->SetActive(true);
    }
    void OnDisable() override {
        if (auto* g = other.get()) g->SetActive(false);
    }
};

}  // namespace Game::UI

// A booster's widget on the main panel, in one of two modes. Permanent: the
// remaining time of a running booster as a gauge and mm:ss, hidden while the
// booster is off. Limited: a limited-time offer of that booster, shown when
// the main panel offers it, with a ring that empties over the offer's time;
// an offer that runs out untaken hides itself and raises
// onLimitedBoosterDisplayExpire.
#pragma once

#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"

namespace Game::Scene::MainScene::UI {

class BoosterDisplay : public engine::Component {
public:
    // The mode is chosen at creation: a limited display hides itself then.
    BoosterDisplay(Services services, bool isLimited) : m_isLimited(isLimited), m_services(services) {}
    static inline engine::Event<> onLimitedBoosterDisplayExpire;

    // ---- Set with the scene ----
    engine::Ref<engine::ui::Image> m_timerImage;  // permanent mode
    engine::Ref<engine::ui::Text> m_timerText;    // permanent mode
    Boosters::BoosterType m_boosterType = Boosters::BoosterType::AlienInvasion;
    const bool m_isLimited;
    engine::Ref<engine::ui::Image> m_progressRing;  // limited mode
    // Limited mode: the booster's own button, in the offer's place. It steps
    // aside while the offer shows, so a tap there is the offer's alone.
    engine::Ref<engine::GameObject> m_coveredButton;

    // ---- State ----
    float m_boosterDuration = 0;
    float m_actualBoosterTimer = 0;
    engine::Sequence m_sequence;

    void UpdateMaxBoosterTime(Boosters::BoosterType type);
    void OnDisplayLimitedBooster(Boosters::BoosterType type);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
    bool m_started = false;
};

}  // namespace Game::Scene::MainScene::UI

// One upgrade entry of the upgrades tab: level and price of the next level at
// the selected station, bought with coins (repeatedly while held), and now
// and then offered free for a rewarded video when the player cannot afford
// the next level.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/BigInteger.h"
#include "data/Services.h"
#include "data/UpgradeType.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Selectable.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace Game::Scene::MainScene::UI {

class UpgradeButton : public engine::Component {
public:
    explicit UpgradeButton(Services services) : m_services(services) {}
    static inline engine::Event<UpgradeType> onUpgradeBought;
    static inline engine::Event<UpgradeButton*> onRvClick;

    // ---- Set with the scene ----
    engine::Ref<::Game::UI::PushButton> m_upgradeButton;
    engine::Ref<engine::ui::Text> m_levelText;
    engine::Ref<engine::ui::Text> m_nextText;  // what the next level gives
    // Says what the gold price means, in the next caption's place, the
    // first time a row shows it; remembered in the preferences.
    engine::Ref<engine::ui::Text> m_stepHint;
    static constexpr std::string_view kStepHintShownKey = "MilestoneHintShown";
    UpgradeType m_upgradeType = UpgradeType::UnlockedVehicle;
    engine::Ref<engine::ui::Image> m_upgradeArrow;
    engine::Ref<engine::GameObject> m_rvGraphics;
    engine::ui::ColorBlock m_stepColors;
    bool m_hasSteps = false;
    int32_t m_max = 100;

    // ---- State ----
    engine::ui::ColorBlock m_classicColors;
    engine::Color m_arrowClassicColor{1, 1, 1, 1};
    core::BigInteger m_cost;
    int32_t m_level = 0;
    bool m_RVmode = false;
    bool m_RVReady = false;

    int32_t Max() const { return m_max; }
    void Max(int32_t value) { m_max = value; }

    void UpdateValues();
    // What the next level gives, from the economy formulas ("+1 lane",
    // "payment 2.5 s → 2.3 s", "$12/s → $15/s"); empty at the last level.
    std::string NextLevelCaption() const;
    // The caption as of the last change of levels: coins change at every
    // payment, the levels only at a purchase.
    std::string m_nextCaption;
    void UpdateState();
    void OnUpgradeButtonClick();
    void TestForRV();
    UpgradeType RvWatched();
    void CheckRvStatus(bool canWatch);
    void OnFarmSelected();

    // Whether a level shows the milestone colours (the next level is a
    // multiple of 5, up to 25).
    static bool IsStepLevel(int32_t level);
    bool stepHintShown() const { return m_showingStepHint; }

    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
    bool m_started = false;
    bool m_showingStepHint = false;
    void UpdateStepHint(bool step);
};

}  // namespace Game::Scene::MainScene::UI

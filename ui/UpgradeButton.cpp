// Price, state, purchase and video offer of an upgrade entry.
#include "ui/UpgradeButton.h"

#include <string>

#include "core/MathHelper.h"
#include "engine/core/Math.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"

namespace Game::Scene::MainScene::UI {


void UpgradeButton::Start() {
    if (auto* b = m_upgradeButton.get()) m_classicColors = b->colors;
    if (auto* a = m_upgradeArrow.get()) m_arrowClassicColor = a->color;
    if (auto* b = m_upgradeButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnUpgradeButtonClick(); });
    m_subscriptions += m_services.App().onCoinsChange().Subscribe([this] { UpdateState(); });
    m_subscriptions += m_services.App().onRewardedVideoAvailabilityChange().Subscribe([this](bool v) { CheckRvStatus(v); });
    m_started = true;
    UpdateValues();
    UpdateState();
    m_subscriptions += MainPanel::OnFarmSelected.Subscribe([this] { OnFarmSelected(); });
}

void UpgradeButton::OnDestroy() { m_subscriptions.Clear(); }

bool UpgradeButton::IsStepLevel(int32_t level) {
    return level == 4 || level == 9 || level == 14 || level == 19 || level == 24;
}

void UpgradeButton::UpdateValues() {
    GameDatas& d = m_services.datas();
    const GameConfig* c = &m_services.config();
    if (!c) return;
    const int32_t farm = d.selectedFarm();
    m_level = d.GetUpgradeLevel(farm, m_upgradeType);
    m_cost = c->GetUpgradeCost(m_upgradeType, m_level + 1, farm);
    if (m_levelText) m_levelText->SetText("LV." + std::to_string(m_level));
    if (auto* b = m_upgradeButton.get()) b->text("$" + MathHelper::ConvertToEngineeringNotation(m_cost, 3, 3));
}

void UpgradeButton::UpdateState() {
    GameDatas& d = m_services.datas();
    ::Game::UI::PushButton* b = m_upgradeButton.get();
    if (m_level == 0 && m_levelText) m_levelText->SetText(::Game::UI::Tr("upgrade.new"));
    if (m_hasSteps) {
        if (IsStepLevel(m_level)) {
            if (b) b->colors = m_stepColors;
            if (m_upgradeArrow) m_upgradeArrow->color = m_stepColors.normalColor;
        } else {
            if (b) b->colors = m_classicColors;
            if (m_upgradeArrow) m_upgradeArrow->color = m_arrowClassicColor;
        }
    }
    if (m_rvGraphics) m_rvGraphics->SetActive(m_RVReady);
    const bool affordable = m_cost <= d.coins();
    bool interactable, arrow;
    if (m_level >= m_max) {
        if (b) b->text("");
        if (m_levelText) m_levelText->SetText(::Game::UI::Tr("upgrade.max"));
        interactable = m_RVReady;
        arrow = m_RVReady;
    } else {
        interactable = affordable || m_RVReady;
        arrow = affordable || m_RVReady;
    }
    // A station still to be bought sells no upgrades (nor videos for them).
    if (!d.IsFarmUnlocked(d.selectedFarm())) interactable = arrow = false;
    if (b) b->isInteractable(interactable);
    if (m_upgradeArrow) m_upgradeArrow->SetEnabled(arrow);
    if (b) b->repeatOnHold(!m_RVReady);
}

void UpgradeButton::OnUpgradeButtonClick() {
    GameDatas& d = m_services.datas();
    const GameConfig* c = &m_services.config();
    if (!c) return;
    const int32_t farm = d.selectedFarm();
    if (!d.IsFarmUnlocked(farm)) return;
    if (m_RVReady) {
        onRvClick.Invoke(this);
        return;
    }
    const int32_t level = d.GetUpgradeLevel(farm, m_upgradeType);
    // A level past the maximum is never sold, even if a stale refresh left
    // the button interactable.
    if (level >= m_max) return;
    const core::BigInteger price = c->GetUpgradeCost(m_upgradeType, level + 1, farm);
    if (price > d.coins()) return;
    d.IncreaseUpgradeLevel(farm, m_upgradeType);
    m_services.App().RemoveCoins(price);
    onUpgradeBought.Invoke(m_upgradeType);
    if (!IsAlive()) return;
    UpdateValues();
    TestForRV();
    UpdateState();
    d.upgradeNumberSinceRV(d.upgradeNumberSinceRV() + 1);
}

void UpgradeButton::TestForRV() {
    GameDatas& d = m_services.datas();
    const GameSettings& g = m_services.config().game;
    if (d.upgradeNumberSinceRV() <= g.upgradeViaRewardedMinDelay) return;
    if (!(m_cost > d.coins())) return;
    if (!m_services.App().canWatchRewardedVideo()) return;
    if (engine::Random::Range(0, 100) >= g.upgradeViaRewardedPercentage) return;
    d.upgradeNumberSinceRV(0);
    m_RVmode = true;
    m_RVReady = true;
}

void UpgradeButton::CheckRvStatus(bool canWatch) {
    m_RVReady = canWatch && m_RVmode;
    UpdateState();
}

UpgradeType UpgradeButton::RvWatched() {
    m_RVmode = false;
    m_RVReady = false;
    GameDatas& d = m_services.datas();
    d.IncreaseUpgradeLevel(d.selectedFarm(), m_upgradeType);
    onUpgradeBought.Invoke(m_upgradeType);
    UpdateValues();
    UpdateState();
    return m_upgradeType;
}

void UpgradeButton::OnFarmSelected() {
    UpdateValues();
    UpdateState();
}

}  // namespace Game::Scene::MainScene::UI

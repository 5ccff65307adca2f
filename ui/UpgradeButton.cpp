// Price, state, purchase and video offer of an upgrade entry.
#include "ui/UpgradeButton.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Math.h"
#include "engine/core/Prefs.h"
#include "game/Upgrade.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"

namespace Game::Scene::MainScene::UI {

void UpgradeButton::Start() {
    if (auto* b = m_upgradeButton.get()) m_classicColors = b->colors;
    if (auto* a = m_upgradeArrow.get()) m_arrowClassicColor = a->color;
    if (auto* b = m_upgradeButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnUpgradeButtonClick(); });
    m_subscriptions += m_services.App().onCoinsChange().Subscribe([this] { UpdateState(); });
    m_subscriptions +=
        m_services.App().onRewardedVideoAvailabilityChange().Subscribe([this](bool v) { CheckRvStatus(v); });
    m_started = true;
    UpdateValues();
    UpdateState();
    m_subscriptions += MainPanel::OnFarmSelected.Subscribe([this] { OnFarmSelected(); });
    // Another row's purchase changes what this one's next level gives (a
    // lane more raises what a higher toll brings).
    m_subscriptions += onUpgradeBought.Subscribe([this](UpgradeType) { OnFarmSelected(); });
}

void UpgradeButton::OnDestroy() { m_subscriptions.Clear(); }

// True one level short of each multiple of five up to 25, so the highlight marks the purchase that
// reaches 5, 10, 15, 20 or 25.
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
    m_nextCaption = NextLevelCaption();
    if (m_levelText) m_levelText->SetText("LV." + std::to_string(m_level));
    if (auto* b = m_upgradeButton.get()) b->text("$" + MathHelper::ConvertToEngineeringNotation(m_cost, 3, 3));
}

namespace {
std::string Fill(std::string pattern, const std::string& a, const std::string& b) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, a);
    if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, b);
    return pattern;
}
// Seconds with one decimal (two below one second), more when that would
// print the same figure on both sides of the arrow.
std::pair<std::string, std::string> Seconds(float now, float next) {
    auto text = [](float s, int decimals) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(s));
        return std::string(buf);
    };
    int decimals = now < 1.f ? 2 : 1;
    while (decimals < 3 && now != next && text(now, decimals) == text(next, decimals)) ++decimals;
    return {text(now, decimals), text(next, decimals)};
}
std::string Money(const core::BigInteger& v) { return "$" + MathHelper::ConvertToEngineeringNotation(v, 3, 3); }
// Whole money, or cents when a small income would read the same on both
// sides of the arrow ("$2/s -> $2/s" though the next level pays more).
std::pair<std::string, std::string> Income(const Upgrade::Figures& now, const Upgrade::Figures& next) {
    std::pair<std::string, std::string> whole{Money(now.income), Money(next.income)};
    if (whole.first != whole.second || now.incomePerThousandSeconds == next.incomePerThousandSeconds ||
        next.income >= core::BigInteger(1000))
        return whole;
    auto cents = [](const core::BigInteger& perThousand) {
        const core::BigInteger c = perThousand / core::BigInteger(10);
        char buf[48];
        std::snprintf(buf, sizeof buf, "$%s.%02d", (c / core::BigInteger(100)).ToString().c_str(),
                      static_cast<int>((c % core::BigInteger(100)).ToDouble()));
        return std::string(buf);
    };
    return {cents(now.incomePerThousandSeconds), cents(next.incomePerThousandSeconds)};
}
}  // namespace

std::string UpgradeButton::NextLevelCaption() const {
    if (m_level >= m_max) return {};
    const GameDatas& d = m_services.datas();
    const auto n = Upgrade::PreviewNextLevel(d.selectedFarm(), m_upgradeType);
    using ::Game::UI::Tr;
    switch (m_upgradeType) {
        case UpgradeType::UnlockedVehicle: return Tr("upgrade.next.vehicle");
        case UpgradeType::UnlockedLanes: return Tr("upgrade.next.lane");
        case UpgradeType::SpawnRate: {
            const auto [a, b] = Seconds(n.now.secondsBetweenVehicles, n.next.secondsBetweenVehicles);
            return Fill(Tr("upgrade.next.traffic"), a, b);
        }
        case UpgradeType::TollTier: {
            const auto [a, b] = Seconds(n.now.paymentSeconds, n.next.paymentSeconds);
            return Fill(Tr("upgrade.next.booth"), a, b);
        }
        case UpgradeType::CashRate: {
            const auto [a, b] = Income(n.now, n.next);
            return Fill(Tr("upgrade.next.income"), a, b);
        }
    }
    return {};
}

void UpgradeButton::UpdateState() {
    GameDatas& d = m_services.datas();
    ::Game::UI::PushButton* b = m_upgradeButton.get();
    if (m_level == 0 && m_levelText) m_levelText->SetText(::Game::UI::Tr("upgrade.new"));
    if (auto* t = m_nextText.get()) t->SetText(m_level >= m_max ? std::string() : m_nextCaption);
    if (m_hasSteps) {
        UpdateStepHint(IsStepLevel(m_level) && m_level < m_max);
        if (IsStepLevel(m_level)) {
            if (b) b->colors = m_stepColors;
            if (m_upgradeArrow) m_upgradeArrow->color = m_stepColors.normalColor;
        } else {
            if (b) b->colors = m_classicColors;
            if (m_upgradeArrow) m_upgradeArrow->color = m_arrowClassicColor;
        }
    }
    const bool affordable = m_cost <= d.coins();
    // The video offer stands in for a level the player cannot pay for. Once
    // the coins cover it the row sells it again: a player who never watches
    // would otherwise lose that upgrade for the rest of the session.
    if (m_RVmode && affordable && m_level < m_max) m_RVmode = m_RVReady = false;
    if (m_rvGraphics) m_rvGraphics->SetActive(m_RVReady);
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

void UpgradeButton::UpdateStepHint(bool step) {
    engine::ui::Text* hint = m_stepHint.get();
    if (!hint) return;
    // Counted as seen only where the player can see it: a row of a hidden
    // tab waits for the next refresh.
    if (step && !m_showingStepHint && gameObject()->activeInHierarchy() &&
        !engine::PlayerPrefs::HasKey(kStepHintShownKey)) {
        m_showingStepHint = true;
        hint->SetText(::Game::UI::Tr("upgrade.milestone"));
        engine::PlayerPrefs::SetInt(kStepHintShownKey, 1);  // saved with the others at pause and quit
    }
    // The row that explained it keeps the words until the gold level is bought.
    if (!step) m_showingStepHint = false;
    hint->gameObject()->SetActive(m_showingStepHint);
    if (auto* t = m_nextText.get()) t->gameObject()->SetActive(!m_showingStepHint);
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

// m_RVmode remembers that an offer was made, m_RVReady whether it can be taken now. Losing the
// video hides the offer without forgetting it, so it returns once a video is available again.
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

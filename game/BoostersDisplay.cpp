// Remaining-time gauges of the boosters.
#include "game/BoostersDisplay.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"

namespace Game {

using Boosters::BoosterType;

// Shows each displayed booster's remaining time as a fraction of the time it had when last
// granted. Start loads default lengths, subscribes to grants, then measures the displayed
// boosters; after that each grant event renews the full length and Update redraws from it every
// frame. The subscription captures this object, so OnDestroy has to drop it.
void BoostersDisplay::Start() {
    m_boostersDurations = m_services.config().game.boosterTimer;
    // Pads a short config list so every booster type has a slot to index.
    if (m_boostersDurations.size() < static_cast<size_t>(Boosters::kBoosterTypeCount))
        m_boostersDurations.resize(Boosters::kBoosterTypeCount, 0.f);
    m_subscription = GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { UpdateMaxBoosterTime(t); });
    UpdateMaxBoostersTime();
}

void BoostersDisplay::OnDestroy() { m_subscription.Reset(); }

void BoostersDisplay::UpdateMaxBoostersTime() {
    // Copy: a handler may not change the list, but the loop must not care.
    const auto types = m_boostersType;
    for (BoosterType t : types) UpdateMaxBoosterTime(t);
}

void BoostersDisplay::UpdateMaxBoosterTime(BoosterType type) {
    GameDatas& datas = m_services.datas();
    for (size_t i = 0; i < m_boostersType.size() && i < m_boosters.size(); ++i) {
        if (m_boostersType[i] != type) continue;
        if (engine::ui::Image* gauge = m_boosters[i].get()) gauge->gameObject()->SetActive(true);
        const auto index = static_cast<size_t>(type);
        // The time left now becomes the full length: granted at 30 s, the gauge reads 0.4 when 12
        // s remain.
        if (index < m_boostersDurations.size()) m_boostersDurations[index] = datas.BoosterRemainingTime(type);
        return;
    }
}

void BoostersDisplay::Update() {
    GameDatas& datas = m_services.datas();
    for (size_t i = 0; i < m_boostersType.size() && i < m_boosters.size(); ++i) {
        engine::ui::Image* gauge = m_boosters[i].get();
        if (!gauge) continue;
        const BoosterType type = m_boostersType[i];
        if (datas.IsBoosterActive(type)) {
            const auto index = static_cast<size_t>(type);
            const float full = index < m_boostersDurations.size() ? m_boostersDurations[index] : 0.f;
            // A zero length would divide by zero, so the gauge shows full instead.
            gauge->SetFillAmount(full > 0 ? datas.BoosterRemainingTime(type) / full : 1.f);
        } else {
            // Update never shows a gauge again; UpdateMaxBoosterTime does that on the next grant.
            gauge->gameObject()->SetActive(false);
        }
    }
}

}  // namespace Game

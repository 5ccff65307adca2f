// Station mission: every occurrence of the event observes, in increasing
// order, the index of each unlocked station up to the target.
#include "missions/CityMission.h"

#include <algorithm>
#include <cmath>

#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Log.h"

namespace Game::Missions {

void CityMission::Assign() {
    if (!assigned() && !m_gameEventListener.empty())
        BindCountedEvent(m_gameEventListener, {this, &CityMission::OnEvent});
    Mission::Assign();
}

void CityMission::Discard() {
    Mission::Discard();
    UnbindCountedEvent();
}

void CityMission::OnEvent() {
    const GameDatas& datas = m_services.datas();
    LogProgression();
    // No station past the highest unlocked index can observe anything, so
    // the walk stops there even when the target is far larger.
    int32_t highest = -1;
    if (const auto& unlocked = datas.savedDatas().unlockedFarms) {
        for (int32_t f : *unlocked) highest = std::max(highest, f);
    }
    const float target = std::isnan(m_targetValue) ? -1.0f : m_targetValue;
    for (int32_t i = 0; i <= highest && static_cast<float>(i) <= target; ++i) {
        if (datas.IsFarmUnlocked(i)) UpdateValue(static_cast<float>(i));
    }
    LogCompletion();
}

}  // namespace Game::Missions

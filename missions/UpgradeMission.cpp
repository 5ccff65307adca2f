// Upgrade mission: every occurrence of the event observes the level of one
// upgrade of one station.
#include "missions/UpgradeMission.h"

#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Log.h"

namespace Game::Missions {

void UpgradeMission::Assign() {
    if (!assigned() && !m_gameEventListener.empty())
        BindCountedEvent(m_gameEventListener, {this, &UpgradeMission::OnEvent});
    Mission::Assign();
}

void UpgradeMission::Discard() {
    Mission::Discard();
    UnbindCountedEvent();
}

void UpgradeMission::OnEvent() {
    const GameDatas& datas = m_services.datas();
    LogProgression();
    UpdateValue(static_cast<float>(datas.GetUpgradeLevel(m_farmIndex, m_upgradeType)));
    LogCompletion();
}

}  // namespace Game::Missions

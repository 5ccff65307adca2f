// Level mission: every occurrence of the event observes the player's level.
#include "missions/LevelMission.h"

#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Log.h"

namespace Game::Missions {

void LevelMission::Assign() {
    if (!assigned() && !m_gameEventListener.empty())
        BindCountedEvent(m_gameEventListener, {this, &LevelMission::OnEvent});
    Mission::Assign();
}

void LevelMission::Discard() {
    Mission::Discard();
    UnbindCountedEvent();
}

void LevelMission::OnEvent() {
    const GameDatas& datas = m_services.datas();
    LogProgression();
    UpdateValue(static_cast<float>(datas.level()));
    LogCompletion();
}

}  // namespace Game::Missions

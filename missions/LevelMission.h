// A mission on the player's level: each occurrence of its event observes the
// current level.
#pragma once

#include "missions/Mission.h"

namespace Game::Missions {

class LevelMission : public Mission {
public:
    ~LevelMission() override = default;

    Events::GameEventListener m_gameEventListener;

    void Assign() override;
    void Discard() override;
    void OnEvent();
};

}  // namespace Game::Missions

// A mission that counts occurrences of its game event: each one observes 1.
#pragma once

#include "missions/Mission.h"

namespace Game::Missions {

class BasicMission : public Mission {
public:
    ~BasicMission() override = default;

    Events::GameEventListener m_gameEventListener;

    void Assign() override;
    void Discard() override;
    void OnEvent();
};

}  // namespace Game::Missions

// A mission on unlocked stations: each occurrence of its event observes the
// index of every unlocked station up to the target, in increasing order, so
// with `Best` the value is the highest station index unlocked.
#pragma once

#include "missions/Mission.h"

namespace Game::Missions {

class CityMission : public Mission {
public:
    ~CityMission() override = default;

    Events::GameEventListener m_gameEventListener;

    void Assign() override;
    void Discard() override;
    void OnEvent();
};

}  // namespace Game::Missions

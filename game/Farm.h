// `Stations::Farm`: one station of the world. It creates a toll per bought
// lane side by side, hands the station's toll tier to every toll, switches
// their focus when the station is selected or left, and places their queue
// labels. (The saved record of a station is the separate `Game::Farm`.)
#pragma once

#include <cstdint>
#include <vector>

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/fx/Tween.h"

namespace Game {
class Toll;
}

namespace Game::Stations {

class Farm : public engine::Component {
public:
    explicit Farm(Services services) : m_services(services) {}
    std::vector<engine::Ref<Toll>> m_tollPosts;  // in lane order
    engine::Template m_tollModel;                // must contain a Toll
    int32_t m_index = 0;

    int32_t Index() const { return m_index; }
    void UpgradeLaneCount();
    void UpgradeLanes();
    void ActivateFarm(bool active);
    void UpdateQueuePostion(float _yPos);

private:
    Services m_services;
    engine::Tween m_slide;
};

}  // namespace Game::Stations

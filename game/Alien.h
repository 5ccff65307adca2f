// `Alien`: the visitor of the alien invasion. It falls through the booth of
// a lane without stopping, pays the toll of the station's newest vehicle kind
// as it crosses the booth, and is destroyed at the exit. It keeps running and
// paying when its station leaves the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "game/Vehicle.h"

namespace Game {

class Alien : public engine::Component {
public:
    float m_speed = 10;
    std::shared_ptr<Vehicle::WayPoint> m_wayPoint;
    std::shared_ptr<Vehicle::WayPoint> m_exitPoint;
    int32_t m_farmIndex = 0;
    bool m_hasPaid = false;

    void Init(std::shared_ptr<Vehicle::WayPoint> payPoint, std::shared_ptr<Vehicle::WayPoint> exitPoint,
              int32_t farmindex);
    void GoTo(std::shared_ptr<Vehicle::WayPoint> wayPoint) { m_wayPoint = std::move(wayPoint); }
    void Update() override;

private:
    bool m_leaving = false;
};

}  // namespace Game

// Alien of the alien invasion: falls through the booth, pays once, leaves.
#include "game/Alien.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"

namespace Game {

// Each frame the alien drops by speed times frame time until it reaches its current target height.
// The first target reached triggers the payment and is swapped for the exit; reaching that one
// destroys the object.
void Alien::Init(std::shared_ptr<Vehicle::WayPoint> payPoint, std::shared_ptr<Vehicle::WayPoint> exitPoint,
                 int32_t farmindex) {
    transform().localPosition = engine::Vec3{0, 0, 0};
    m_wayPoint = std::move(payPoint);
    m_exitPoint = std::move(exitPoint);
    m_farmIndex = farmindex;
    // Scales the current speed, so a second Init would compound the spread; the default 10 becomes
    // 9.5 to 10.5.
    m_speed = m_speed * engine::Random::Range(0.95f, 1.05f);
}

void Alien::Update() {
    if (m_leaving) return;
    if (m_wayPoint && transform().position().y <= m_wayPoint->Position().y) {
        if (m_hasPaid) {
            m_leaving = true;
            engine::Destroy(gameObject());
            return;
        }
        const int32_t kind = Upgrade::GetUnlockedVehicle(m_farmIndex) - 1;
        if (GameManager* gm = GameManager::Instance()) {
            engine::Vec3 at = transform().position();
            at.y += 0.7f;  // where a vehicle's payment shows, over the paying point
            gm->CashIn(Upgrade::GetVehicleGain(kind, m_farmIndex), at);
        }
        // Set even when there is no GameManager, so a skipped payment is not retried.
        m_hasPaid = true;
        m_wayPoint = m_exitPoint;
    }
    transform().Translate(engine::Vec3{0, -(m_speed * engine::Time::deltaTime()), 0});
}

}  // namespace Game

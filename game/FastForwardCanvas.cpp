// Golden-booster overlay.
#include "game/FastForwardCanvas.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"

namespace Game {

using Boosters::BoosterType;

// Matches the overlay object's active state to the golden-vehicle booster by asking the shared
// data again at Start and after each change to that booster.
void FastForwardCanvas::Awake() {
    m_subscriptions += GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { OnBooster(t); });
    m_subscriptions += GameDatas::OnBoosterEnd.Subscribe([this](BoosterType t) { OnBooster(t); });
}

void FastForwardCanvas::Start() { OnBooster(BoosterType::GoldenVehicle); }

void FastForwardCanvas::OnDestroy() { m_subscriptions.Clear(); }

void FastForwardCanvas::OnBooster(BoosterType type) {
    if (type != BoosterType::GoldenVehicle) return;
    GameDatas& datas = m_services.datas();
    // Hiding the object does not end the subscriptions, so a later event can show it again.
    gameObject()->SetActive(datas.IsBoosterActive(BoosterType::GoldenVehicle));
}

}  // namespace Game

// Tap area that removes its vehicle.
#include "game/VehicleButton.h"

#include "game/Vehicle.h"

namespace Game {

void VehicleButton::OnPointerClick(engine::ui::PointerEventData& /*eventData*/) {
    if (Vehicle* v = m_vehicle.get()) v->Remove();
}

}  // namespace Game

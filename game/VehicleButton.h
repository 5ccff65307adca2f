// `VehicleButton`: a tap area bound to one vehicle; a tap removes it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/IGameClickable.h"

namespace Game {

class Vehicle;

class VehicleButton : public engine::Component, public IGameClickable {
public:
    engine::Ref<Vehicle> m_vehicle;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace Game

// `NextStepButton`: the tap area of a toll. A tap speeds up the payment and
// gives a light vibration, unless the map or a popup is open.
#pragma once

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/IGameClickable.h"

namespace Game {

class Toll;

class NextStepButton : public engine::Component, public IGameClickable {
public:
    explicit NextStepButton(Services services) : m_services(services) {}
    engine::Ref<Toll> m_toll;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;

private:
    Services m_services;
};

}  // namespace Game

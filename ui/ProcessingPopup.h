// The "processing" overlay shown while an ad loads: a message and a spinning
// indicator over a veil that swallows taps.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class ProcessingPopup : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_message;
    engine::Ref<engine::GameObject> m_processIndicator;
    float m_spinSpeed = 270.f;  // degrees per second of real time

    void message(std::string_view text) {
        if (m_message) m_message->SetText(text);
    }
    void Update() override;
};

}  // namespace Game::UI

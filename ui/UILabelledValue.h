// A label and a value shown side by side.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class UILabelledValue : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_label;
    engine::Ref<engine::ui::Text> m_value;

    void label(std::string_view t) {
        if (m_label) m_label->SetText(t);
    }
    void value(std::string_view t) {
        if (m_value) m_value->SetText(t);
    }
    void SetActive(bool active) { gameObject()->SetActive(active); }
};

}  // namespace Game::UI

// A closable popup with a title and a message.
#pragma once

#include <string_view>

#include "engine/gfx/ui/Text.h"
#include "ui/AClosablePopup.h"

namespace Game::UI {

class InformationPopup : public AClosablePopup {
public:
    engine::Ref<engine::ui::Text> m_title;
    engine::Ref<engine::ui::Text> m_message;

    void title(std::string_view text) {
        if (m_title) m_title->SetText(text);
    }
    void message(std::string_view text) {
        if (m_message) m_message->SetText(text);
    }
};

}  // namespace Game::UI

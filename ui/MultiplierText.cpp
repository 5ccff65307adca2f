// A label of the jackpot column.
#include "ui/MultiplierText.h"

#include <filesystem>

#include "engine/core/Paths.h"

namespace Game::UI {

void MultiplierText::color(engine::Color c) {
    if (auto* i = m_image.get()) i->color = c;
}

void MultiplierText::text(const std::string& t) {
    if (auto* x = m_text.get()) x->SetText(t);
}

void MultiplierText::textImage(const std::string& sprite) {
    engine::ui::Image* i = m_textImage.get();
    if (!i) return;
    // The table may name pictures the content does not ship: the words stay.
    std::error_code ec;
    const bool present =
        !sprite.empty() && std::filesystem::exists(std::filesystem::path(engine::Paths::contentPath()) / sprite, ec);
    if (present) i->sprite = engine::Sprite(sprite);
    i->gameObject()->SetActive(present);
}

float MultiplierText::preferredHeight() const {
    auto* l = m_layoutElement.get();
    return l ? l->preferredHeight() : 0;
}

void MultiplierText::preferredHeight(float h) {
    if (auto* l = m_layoutElement.get()) l->SetPreferredHeight(h);
}

}  // namespace Game::UI

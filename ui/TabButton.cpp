// Tab header click and selected colouring.
#include "ui/TabButton.h"

namespace Game::UI {

void TabButton::Start() {
    // The event is shared by all tabs, so the type tells listeners which was clicked. The click
    // itself does not change the colours.
    if (PushButton* b = m_tabButton.get()) m_click = b->onClick.Subscribe([this] { onClic.Invoke(m_tabType); });
}

void TabButton::SetActive(bool active) {
    m_selected = active;
    if (background) background->color = active ? m_tabSelectedColor : m_tabColor;
    if (m_caption) m_caption->color = active ? m_captionSelectedColor : m_captionColor;
}

}  // namespace Game::UI

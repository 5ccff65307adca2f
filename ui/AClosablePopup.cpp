// Close button and one-shot close callback of closable popups.
#include "ui/AClosablePopup.h"

#include "ui/PushButton.h"

namespace Game::UI {

void AClosablePopup::OnClose() {
    // Taken out first: the callback may register a new one for the next opening.
    std::function<void()> cb = std::move(onClosed);
    onClosed = nullptr;
    if (cb) cb();
}

void AClosablePopup::Start() {
    if (PushButton* b = m_closeButton.get())
        m_closeSubscription = b->onClick.Subscribe([this] { OnCloseButtonPressed(); });
}

void AClosablePopup::OnDestroy() { m_closeSubscription.Reset(); }

void AClosablePopup::OnCloseButtonPressed() { Close(); }

}  // namespace Game::UI

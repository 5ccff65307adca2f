// Back button wiring of the panel base.
#include "ui/AUIPanel.h"

#include "ui/AUIManager.h"
#include "ui/PushButton.h"

namespace Game::UI {

void AUIPanel::Start() {
    if (PushButton* b = m_backButton.get())
        m_backSubscription = b->onClick.Subscribe([this] { OnBackButtonPressed(); });
}

void AUIPanel::OnDestroy() { m_backSubscription.Reset(); }

void AUIPanel::OnDisable() {}

void AUIPanel::OnBackButtonPressed() {
    if (AUIManager* m = UIManager.get()) m->Back();
}

}  // namespace Game::UI

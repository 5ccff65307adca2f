// The game's consent panel: its accept button settles the consent.
#include "app/GDPRPanel.h"

#include "app/InitSceneManager.h"
#include "ui/PushButton.h"

namespace Game {

void GDPRPanel::Start() {
    if (UI::PushButton* button = m_acceptButton.get()) {
        m_clickSubscription = button->onClick.Subscribe([this] { OnAcceptButtonPressed(); });
    }
}

void GDPRPanel::OnDestroy() { m_clickSubscription.Reset(); }

void GDPRPanel::OnAcceptButtonPressed() {
    if (Scene::InitSceneManager* manager = m_initSceneManager.get()) manager->GDPRPopupAccepted();
}

}  // namespace Game

// Open/close notifications of the popup base. The simulation listens to the
// same moments through GameLinks (taps on the road are ignored while a popup
// is open), so both events are raised.
#include "ui/AUIPopup.h"

#include "engine/core/GameObject.h"
#include "game/GameLinks.h"

namespace Game::UI {

void AUIPopup::OnEnable() {
    onPopupOpened.Invoke(this);
    GameLinks::popupOpened().Invoke(this);
}

void AUIPopup::OnDisable() {
    onPopupClosed.Invoke(this);
    GameLinks::popupClosed().Invoke(this);
}

void AUIPopup::Close() {
    OnClose();
    if (IsAlive()) gameObject()->SetActive(false);
}

bool AUIPopup::isOpen() const { return gameObject()->activeInHierarchy(); }

}  // namespace Game::UI

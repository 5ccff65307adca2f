// Open/close notifications of the popup base; the scene's popup tracker
// relays them to the simulation (taps on the road are ignored while a popup
// is open).
#include "ui/AUIPopup.h"

#include "engine/core/GameObject.h"

namespace Game::UI {

void AUIPopup::OnEnable() { onPopupOpened.Invoke(this); }

void AUIPopup::OnDisable() { onPopupClosed.Invoke(this); }

void AUIPopup::Close() {
    OnClose();
    if (IsAlive()) gameObject()->SetActive(false);
}

bool AUIPopup::isOpen() const { return gameObject()->activeInHierarchy(); }

}  // namespace Game::UI

// Popup state of the scene, relayed from the popup base's class-wide events.
#include "ui/PopupTracker.h"

#include "ui/AUIManager.h"
#include "ui/AUIPopup.h"

namespace Game::UI {

void PopupTracker::Attach(AUIManager* manager) { m_manager = engine::Ref<AUIManager>(manager); }

bool PopupTracker::IsSomePopupOpened() const {
    const AUIManager* manager = m_manager.get();
    return manager && manager->GetActivePopup() != nullptr;
}

void PopupTracker::Awake() {
    m_subscriptions += AUIPopup::onPopupOpened.Subscribe([this](AUIPopup* p) { m_opened.Invoke(p); });
    m_subscriptions += AUIPopup::onPopupClosed.Subscribe([this](AUIPopup* p) { m_closed.Invoke(p); });
}

void PopupTracker::OnDestroy() { m_subscriptions.Clear(); }

}  // namespace Game::UI

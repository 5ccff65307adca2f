// `PopupTracker`: the scene's answer to "is a popup covering the game?" for
// the simulation, which is built before the interface. The interface
// manager attaches itself once it exists; until then (and in a run without
// an interface) nothing covers the road. Every popup's opening and closing is
// relayed, so the tutorial can step aside while one is up.
#pragma once

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::UI {

class AUIManager;

class PopupTracker : public engine::Component, public IPopupState {
public:
    void Attach(AUIManager* manager);

    bool IsSomePopupOpened() const override;
    engine::Event<engine::Component*>& popupOpened() override { return m_opened; }
    engine::Event<engine::Component*>& popupClosed() override { return m_closed; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<AUIManager> m_manager;
    engine::Event<engine::Component*> m_opened, m_closed;
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace Game::UI

// Base of every full-screen panel: a back button that runs the manager's back
// action, and the panel's key (its concrete type) in the manager's registry.
#pragma once

#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::UI {

class AUIManager;
class PushButton;

class AUIPanel : public engine::Component {
public:
    engine::Ref<PushButton> m_backButton;  // optional
    engine::Ref<AUIManager> UIManager;

    void Start() override;  // first active: hooks the back button
    void OnDestroy() override;
    void OnDisable() override;
    virtual void OnBackButtonPressed();
    // The panel's own concrete type; the registry key.
    virtual std::type_index GetType() const { return std::type_index(typeid(*this)); }
    // Whether the back action may leave this panel.
    virtual bool OnBackAction() { return true; }

protected:
    engine::Subscription m_backSubscription;
};

}  // namespace Game::UI

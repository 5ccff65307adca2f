// Base of every popup. Showing a popup's object raises onPopupOpened and
// hiding it raises onPopupClosed; the scene's interface manager listens to
// both to keep a single popup open at a time.
#pragma once

#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::UI {

class AUIManager;

class AUIPopup : public engine::Component {
public:
    static inline engine::Event<AUIPopup*> onPopupOpened;
    static inline engine::Event<AUIPopup*> onPopupClosed;

    engine::Ref<AUIManager> UIManager;

    void OnEnable() override;
    void OnDisable() override;
    virtual bool IsClosable() { return false; }
    // OnClose, then hides the popup.
    virtual void Close();
    virtual void OnClose() {}

    std::type_index GetType() const { return std::type_index(typeid(*this)); }
    bool isOpen() const;
};

}  // namespace Game::UI

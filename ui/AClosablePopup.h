// A popup the player may dismiss: a close button, the back key, and a
// one-shot onClosed callback that each opener registers anew.
#pragma once

#include <functional>

#include "ui/AUIPopup.h"

namespace Game::UI {

class PushButton;

class AClosablePopup : public AUIPopup {
public:
    engine::Ref<PushButton> m_closeButton;  // optional
    std::function<void()> onClosed;

    bool IsClosable() override { return true; }
    // Runs onClosed once and drops it.
    void OnClose() override;
    void Start() override;  // first active: hooks the close button
    void OnDestroy() override;
    virtual void OnCloseButtonPressed();

protected:
    engine::Subscription m_closeSubscription;
};

}  // namespace Game::UI

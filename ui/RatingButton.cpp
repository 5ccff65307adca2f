// The settings panel's RatingButton.
#include "ui/RatingButton.h"

#include "data/Settings.h"
#include "engine/core/Log.h"
#include "engine/net/UrlOpener.h"

namespace Game::UI {

void RatingButton::Start() {
    if (storePageUrl.empty() && Settings::IsRegistered("storePageUrl"))
        storePageUrl = Settings::GetString("storePageUrl");
    if (PushButton* b = m_button.get()) {
        m_click = b->onClick.Subscribe([this] { GoToStore(); });
        // Without a store page the button could only do nothing: not shown.
        if (storePageUrl.empty()) b->gameObject()->SetActive(false);
    }
}

void RatingButton::OnDestroy() { m_click.Reset(); }

void RatingButton::GoToStore() {
    // An empty or refused address is the system's to handle: nothing opens.
    if (storePageUrl.empty()) {
        engine::log::Warning("RatingButton: no store page address set");
        return;
    }
    engine::UrlOpener::Open(storePageUrl);
}

}  // namespace Game::UI

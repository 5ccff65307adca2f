// First-play tutorial: tap the toll post, then collect.
#include "game/TutoScript.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "game/Toll.h"

namespace Game {

// Leads a new player through two steps, then records completion and destroys itself; for a player
// who has already finished, it does so at once. Step 0 waits for Toll::onTap and step 1 for a coin
// change, while Update brings the hint back as soon as coins are pending. Popups pause the whole
// thing through HideAll and ShowAll.
void TutoScript::Start() {
    GameDatas& datas = m_services.datas();
    if (datas.haveCompleteTutorial()) {
        engine::Destroy(gameObject());
        return;
    }
    m_subscriptions += m_services.Popups().popupOpened().Subscribe([this](engine::Component* p) { HideAll(p); });
    m_subscriptions += m_services.Popups().popupClosed().Subscribe([this](engine::Component* p) { ShowAll(p); });
    m_subscriptions += Toll::onTap.Subscribe([this] { onTap(); });
    m_isInitialized = true;
}

void TutoScript::OnEnable() {
    // Start sets this flag last, so an enable that comes before it shows nothing.
    if (m_isInitialized) Display();
}

void TutoScript::OnDestroy() {
    m_subscriptions.Clear();
    m_coinsSubscription.Reset();
}

void TutoScript::SetHint(const char* text) {
    engine::GameObject* holder = m_text.get();
    if (!holder) return;
    auto* label = holder->GetComponent<engine::ui::Text>();
    if (!label) label = holder->GetComponentInChildren<engine::ui::Text>(true);
    if (label) label->SetText(text);
}

void TutoScript::Display() {
    if (engine::Animator* a = m_animator.get()) {
        a->SetBool("tap", false);
        a->SetBool("collect", false);
    }
    if (m_actualTutorialStep == 0) {
        if (m_animator) m_animator->SetBool("tap", true);
        SetHint(m_tapHint.c_str());
    } else if (m_actualTutorialStep == 1) {
        if (m_animator) m_animator->SetBool("collect", true);
        SetHint(m_collectHint.c_str());
    }
}

void TutoScript::onTap() {
    if (m_actualTutorialStep != 0) return;
    // Subscribed only after the first tap, so that earlier coin changes cannot end the tutorial.
    m_coinsSubscription = m_services.App().onCoinsChange().Subscribe([this] { OnPendingCoinsCollected(); });
    m_actualTutorialStep = 1;
}

void TutoScript::Update() {
    if (onPause || m_actualTutorialStep != 1) return;
    GameDatas& datas = m_services.datas();
    if (datas.pendingCoins() > core::BigInteger(0)) {
        gameObject()->SetActive(true);
        // Null means no popup was closed, so ShowAll does nothing while one is still open.
        ShowAll(nullptr);
    }
}

void TutoScript::OnPendingCoinsCollected() {
    if (m_actualTutorialStep != 1) return;
    gameObject()->SetActive(false);
    // The step moves on before the result is stored, so a further coin event is turned away by the
    // check above.
    m_actualTutorialStep = 2;
    m_services.datas().haveCompleteTutorial(true);
    engine::Destroy(gameObject());
}

void TutoScript::HideAll(engine::Component* popup) {
    if (popup) m_isPopupActive = true;
    if (m_fingerImage) m_fingerImage->SetActive(false);
    if (m_text) m_text->SetActive(false);
    onPause = true;
}

void TutoScript::ShowAll(engine::Component* popup) {
    if (popup) {
        // Only a closing popup lifts the block; calls with null must wait for it.
        m_isPopupActive = false;
    } else if (m_isPopupActive) {
        return;
    }
    if (m_fingerImage) m_fingerImage->SetActive(true);
    if (m_text) m_text->SetActive(true);
    onPause = false;
    Display();
}

}  // namespace Game

// The SDK bundle manager: creation of the service wrappers, the consent
// decision at start, the consent popup, and the per-frame hand-over of the
// analytics service's reports.
#include "sdk/SDKBundleManager.h"

#include "ads/MopubVeltraneAdsAgent.h"
#include "data/Settings.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ui/Canvas.h"
#include "sdk/GDPRCanvas.h"
#include "sdk/GDPRController.h"
#include "sdk/SDKBundleLogs.h"
#include "sdk/SDKBundleVersion.h"

namespace SDKBundle {

// Owns the services and holds them back until consent is settled. Awake claims the single instance
// and builds the services, then Start either applies consent at once or sets shouldShowGDPR and
// leaves them waiting. ShowGDPR connects the popup's buttons to GDPRManager, which stores the
// answer and calls back GrantGDPRConsent or DeclineGDPRConsent. Both run GDPRConsent before
// telling the protocol. A second manager only marks itself as duplicate and destroys its object,
// so its service pointers stay null.
void SDKBundleManager::Awake() {
    if (SDKBundleManager* live = _instance.get(); live && live != this) {
        m_duplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    SDKBundleLogs::Log("Version " + SDKBundleVersion::GetVersion(), LogLevel::INFO);
    _instance = this;
    // Only a root object is marked to outlive scene changes; a nested manager depends on its
    // parent for that.
    if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());

    useCPKit = Game::Settings::GetBool("useCPKit");
    GDPR = Game::Settings::GetBool("GDPR");

    gdprManager = std::make_unique<GDPRManager>();
    adsManager = std::make_unique<MoPubAdsHandler>();
    fbManager = std::make_unique<FBAManager>();
    appsFlyerManager = std::make_unique<AppsFlyerManager>();
    debuggerManager = std::make_unique<DebugConsoleManager>();
    firebaseHandler = std::make_unique<FirebaseHandler>();
    crossPromoManager = std::make_unique<CrossPromotionKit>();
    crossPromoManager->useCPKit = useCPKit;
    // Built after the kit, because its constructor takes a reference to it.
    crossPromoGame = std::make_unique<CPKitGame>(*crossPromoManager);
    popupManager = std::make_unique<PopupManager>();
    // The mediation agent shows ads through the bundle's handler, so the
    // consent the bundle hands to it reaches the network.
    AdsManagement::MopubVeltraneAdsAgent::handlerSource() = [] {
        // The manager is looked up at each call instead of being captured, so the agent gets null
        // once no instance is left.
        SDKBundleManager* m = SDKBundleManager::Instance();
        return m ? static_cast<AdsHandler*>(m->adsManager.get()) : nullptr;
    };

    if (useCPKit) {
        engine::Transform* child = transform().Find("CPKit");
        if (!child) {
            SDKBundleLogs::LogError("useCPKit is set but there is no CPKit object under the SDK bundle");
        } else {
            crossPromoManager->SetConfigManagers(child->gameObject());
        }
    }
}

void SDKBundleManager::Start() {
    // A duplicate has no debuggerManager or gdprManager, so going on would dereference null.
    if (m_duplicate) return;
    debuggerManager->Initialize();
    if (CPDemo::requested && !useCPKit)
        SDKBundleLogs::LogWarning("--cp-demo needs the cross-promotion kit: add --set useCPKit=true");
    if (gdprManager->ShouldAskConsent()) {
        shouldShowGDPR = GDPR;
        // Returns with the services not yet started; GDPRConsent then runs from the popup's
        // answer. With GDPR off, or with no need to ask, it runs right below.
        if (shouldShowGDPR) return;
    } else {
        shouldShowGDPR = false;
    }
    GDPRConsent();
}

void SDKBundleManager::Update() {
    if (firebaseHandler) firebaseHandler->Update();
}

void SDKBundleManager::SetProtocol(SDKBundleProtocol* nProtocol) {
    protocol = nProtocol;
    // Casts across from the interface to the engine object behind it. A protocol that is no engine
    // object gets no life token, so LiveProtocol takes it as alive and its owner must clear it
    // here with null before it dies.
    auto* object = dynamic_cast<engine::Object*>(nProtocol);
    m_protocolLife = object ? object->Life() : nullptr;
}

engine::GameObject* SDKBundleManager::ShowGDPR() {
    engine::GameObject* popup =
        engine::Instantiate(LoadSdkTemplate(GDPRController::kTemplate, consentTexts ? consentTexts() : ConsentTexts{}));
    if (!popup) {
        SDKBundleLogs::LogError("The consent popup could not be created");
        return nullptr;
    }
    gdprManager->SetHandler(this);
    engine::Ref<SDKBundleManager> self(this);
    // The click runs GrantConsent, which updates userState and then calls this manager as handler.
    // GDPRConsent therefore already sees the new answer. The Ref is tested because these callbacks
    // are kept per run, not per popup.
    GDPRController::callback() = [self] {
        if (self && self->gdprManager) self->gdprManager->GrantConsent();
    };
    GDPRController::declineCallback() = [self] {
        if (self && self->gdprManager) self->gdprManager->DeclineConsent();
    };
    if (auto* canvas = popup->GetComponent<engine::ui::Canvas>()) canvas->sortingOrder = kGDPRSortingOrder;
    popup->transform().SetAsLastSibling();
    return popup;
}

void SDKBundleManager::GDPRConsent() {
    // After a refusal the social and attribution SDKs stay unstarted and the
    // ads are not personalised; analytics events stop in AnalyticsManager.
    const bool tracking = TrackingAllowed();
    // Activation is simply skipped after a refusal, while the attribution and ad services are told
    // the value either way.
    if (fbManager && tracking) fbManager->CheckActivation();
    if (appsFlyerManager) appsFlyerManager->SetEnabled(tracking);
    if (adsManager) adsManager->GrantGDPR(tracking);
    // The kit talks to a server with the device's id, so it waits for
    // consent like the other services.
    if (crossPromoManager) crossPromoManager->useCPKit = useCPKit;
    if (useCPKit && crossPromoGame && tracking) crossPromoGame->Start();
}

SDKBundleProtocol* SDKBundleManager::LiveProtocol(const char* answer) {
    if (!protocol) return nullptr;
    // The start-up scene may be gone by the time the player answers.
    if (m_protocolLife && !m_protocolLife->alive) {
        SDKBundleLogs::LogWarning(std::string("Consent ") + answer + " after the start-up scene was gone");
        protocol = nullptr;
        m_protocolLife.reset();
        return nullptr;
    }
    return protocol;
}

void SDKBundleManager::GrantGDPRConsent() {
    // The services get the new consent first, so they are set up before the start-up scene reacts
    // to the answer.
    GDPRConsent();
    if (SDKBundleProtocol* p = LiveProtocol("granted")) p->GDPRPopupAccepted();
}

void SDKBundleManager::DeclineGDPRConsent() {
    GDPRConsent();
    if (SDKBundleProtocol* p = LiveProtocol("declined")) p->GDPRPopupDeclined();
}

void SDKBundleManager::OnApplicationPause(bool paused) {
    // Saves on entering a pause only, not on resuming.
    if (!paused || m_duplicate) return;
    if (useCPKit && crossPromoManager) {
        SDKBundleLogs::Log("SDKBundleManager -> onApplicationPause()", LogLevel::INFO);
        crossPromoManager->SaveCrosspromotion();
    }
}

void SDKBundleManager::OnApplicationQuit() {
    if (m_duplicate || !useCPKit || !crossPromoManager) return;
    crossPromoManager->SaveCrosspromotion();
}

void SDKBundleManager::OnDestroy() {
    // A duplicate being destroyed must not clear the live manager's entry. The second condition
    // covers a Ref that already reads as null while this object is being destroyed.
    if (_instance.get() == this || (!_instance && !m_duplicate)) _instance.reset();
    if (gdprManager) gdprManager->SetHandler(nullptr);
}

}  // namespace SDKBundle

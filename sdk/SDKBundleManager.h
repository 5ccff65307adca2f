// `SDKBundleManager`: owns the game's service layer (ad handler, social
// analytics, attribution, analytics service, cross-promotion kit, debug
// console and popup hooks, consent). It lives in the start-up scene, survives
// every scene change, decides whether consent must be asked and tells the
// services when they may run.
#pragma once

#include <functional>
#include <memory>

#include "ads/MoPubAdsHandler.h"
#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "sdk/AppsFlyerManager.h"
#include "sdk/CPKitGame.h"
#include "sdk/DebugConsoleManager.h"
#include "sdk/FBAManager.h"
#include "sdk/FirebaseHandler.h"
#include "sdk/GDPRCanvas.h"
#include "sdk/GDPRHandler.h"
#include "sdk/GDPRManager.h"
#include "sdk/PopupManager.h"
#include "sdk/SDKBundleProtocol.h"

namespace SDKBundle {

class SDKBundleManager : public engine::Component, public GDPRHandler {
public:
    static SDKBundleManager* Instance() { return _instance.get(); }

    std::unique_ptr<MoPubAdsHandler> adsManager;
    std::unique_ptr<FBAManager> fbManager;
    std::unique_ptr<AppsFlyerManager> appsFlyerManager;
    std::unique_ptr<FirebaseHandler> firebaseHandler;
    std::unique_ptr<CrossPromotionKit> crossPromoManager;
    // The game's listener of the kit; it starts the kit once consent is settled.
    std::unique_ptr<CPKitGame> crossPromoGame;
    std::unique_ptr<DebugConsoleManager> debuggerManager;
    std::unique_ptr<GDPRManager> gdprManager;
    std::unique_ptr<PopupManager> popupManager;
    SDKBundleProtocol* protocol = nullptr;

    // Read from the settings of the same names when the manager is created;
    // a scene may change them before the first frame.
    bool useCPKit = false;
    bool GDPR = true;
    bool shouldShowGDPR = false;
    // Words of the consent popup in the player's language, asked for when
    // the popup opens (the player data is loaded by then); none: English.
    std::function<ConsentTexts()> consentTexts;

    // A protocol that is an engine object is not called once it is destroyed.
    void SetProtocol(SDKBundleProtocol* nProtocol);
    // Creates the consent popup in front of everything; returns its root.
    engine::GameObject* ShowGDPR();
    // Consent is settled: the services may run.
    void GDPRConsent();
    void GrantGDPRConsent() override;
    // The player refused: the services run without tracking.
    void DeclineGDPRConsent() override;
    // False once the player refused: no analytics event and no attribution
    // leave the game.
    bool TrackingAllowed() const { return !gdprManager || gdprManager->TrackingAllowed(); }

    void Awake() override;
    void Start() override;
    // Runs the analytics service's reports and the social SDK's start-up.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Desktop runs end without a pause: the kit's state is saved here too.
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SDKBundleManager> _instance;
    // The protocol, or none when it is gone (logged with `answer`).
    SDKBundleProtocol* LiveProtocol(const char* answer);
    bool m_duplicate = false;
    std::shared_ptr<engine::LifeToken> m_protocolLife;
};

}  // namespace SDKBundle

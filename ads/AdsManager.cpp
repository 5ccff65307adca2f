// The game's ads layer: callbacks per ad kind, sound muted while a
// full-screen ad plays, the first-interstitial flag and the stored count of
// rewarded views.
#include "ads/AdsManager.h"

#include "ads/AdsDemo.h"
#include "ads/management/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace Game {

using Facade = AdsManagement::AdsManager;

// Sits between the game and the ads facade. A show request stores the game's callback and resets
// two flags in the run data, then hands the facade one of this class's own handlers. Each event
// comes back through that handler, which adjusts the sound through the host and then passes the
// event on to the stored callback. The host must be set before Initialize for the
// first-interstitial flag to be raised. Status queries go straight through to the facade.
bool AdsManager::isInitialized() { return Facade::isInitialized(); }
bool AdsManager::haveVisibleBanner() { return Facade::haveVisibleBanner(); }
float AdsManager::timeSinceLastInterstitial() { return Facade::timeSinceLastInterstitial(); }
float AdsManager::timeSinceLastRewardedVideo() { return Facade::timeSinceLastRewardedVideo(); }
bool AdsManager::isTabletFormat() { return Facade::isTabletFormat(); }
bool AdsManager::isInterstitialReady() { return Facade::isInterstitialReady(); }
bool AdsManager::isRewardedVideoAvailable() { return Facade::isRewardedVideoAvailable(); }

// The facade comes first and the demo last, so the demo starts with the facade initialised, the
// banner subscription made and the stored count loaded. The count is 0 when nothing has been saved
// yet.
void AdsManager::Initialize() {
    Facade::Initialize();
    SetFirstInterstitial(true);
    run().bannerSubscription = Facade::onBannerEvent().Subscribe(&AdsManager::OnBannerEvent);
    run().totalRewardedViews = engine::PlayerPrefs::GetInt("TotalRewardedViews", 0);
    AdsManagement::AdsDemo::StartIfRequested();
}

// The callback and both flags are written before the facade is called, so an event sent during
// that call already finds the state of this request.
void AdsManager::ShowInterstitial(AdsManagement::InterstitialCallback onEvent) {
    SetFirstInterstitial(false);
    run().interstitialCallback = std::move(onEvent);
    run().interstitialAwaitingOpen = true;
    run().interstitialFailedBeforeOpen = false;
    Facade::ShowInterstitial(&AdsManager::OnInterstitialEvent);
}

// Same sequence as the overload above, and the same callback slot: whichever request came last
// receives the events.
void AdsManager::ShowInterstitial(const std::string& placementId, AdsManagement::InterstitialCallback onEvent) {
    run().interstitialCallback = std::move(onEvent);
    run().interstitialAwaitingOpen = true;
    run().interstitialFailedBeforeOpen = false;
    Facade::ShowInterstitial(placementId, &AdsManager::OnInterstitialEvent);
}

// No placement is ever reported as capped, whatever id is passed.
bool AdsManager::isInterstitialPlacementCapped(const std::string&) { return false; }

// Rewarded videos have their own callback and flags, so a rewarded request leaves a pending
// interstitial's state alone.
void AdsManager::ShowRewardedVideo(AdsManagement::RewardedVideoCallback onEvent) {
    run().rewardedVideoCallback = std::move(onEvent);
    run().rewardedAwaitingOpen = true;
    run().rewardedFailedBeforeOpen = false;
    Facade::ShowRewardedVideo(&AdsManager::OnRewardedVideoEvent);
}

void AdsManager::ShowRewardedVideo(const std::string& placementId, AdsManagement::RewardedVideoCallback onEvent) {
    run().rewardedVideoCallback = std::move(onEvent);
    run().rewardedAwaitingOpen = true;
    run().rewardedFailedBeforeOpen = false;
    Facade::ShowRewardedVideo(placementId, &AdsManager::OnRewardedVideoEvent);
}

bool AdsManager::isRewardedVideoPlacementCapped(const std::string&) { return false; }

void AdsManager::ShowBannerBottom(bool) {}
void AdsManager::ShowBannerBottom(const std::string&, bool) {}
void AdsManager::ShowBannerTop(bool) {}
void AdsManager::ShowBannerTop(const std::string&, bool) {}
void AdsManager::HideBanner() { Facade::HideBanner(); }
void AdsManager::ResetTimer() { Facade::ResetTimer(); }

// Sound is handled before the callback runs, so the game's code sees it already muted or restored.
// Without a host the sound step is skipped and the event is still delivered.
void AdsManager::OnInterstitialEvent(InterstitialEvent adEvent) {
    engine::log::Info("Interstitial event: " + std::string(AdsManagement::ToString(adEvent)));
    if (adEvent == InterstitialEvent::Closed) {
        if (run().host) run().host->UnMuteSound();
    } else if (adEvent == InterstitialEvent::Opened) {
        // Both flags must be set. A show that reports Failed and then Opened goes from
        // awaiting=true, failed=false to failed=true, so this is true and the sound stays on. A
        // normal show reaches Opened with failed=false and mutes. The value is taken before the
        // two lines below clear the flags.
        const bool nothingOnScreen = run().interstitialAwaitingOpen && run().interstitialFailedBeforeOpen;
        run().interstitialAwaitingOpen = false;
        run().interstitialFailedBeforeOpen = false;
        if (!nothingOnScreen && run().host) run().host->MuteSound();
    } else if (adEvent == InterstitialEvent::Failed && run().interstitialAwaitingOpen) {
        // Recorded only while the request still waits for its Opened; a failure after that leaves
        // the flag alone.
        run().interstitialFailedBeforeOpen = true;
    }
    // Copied first: the callback may request the next ad, which replaces it.
    if (AdsManagement::InterstitialCallback cb = run().interstitialCallback) {
        cb(adEvent);
    } else {
        engine::log::Debug("Interstitial event with no callback stored, dropped");
    }
}

// Mirrors the interstitial handler with the rewarded flags. Rewarded touches neither the sound nor
// the flags and is simply passed on; the sound returns with Closed.
void AdsManager::OnRewardedVideoEvent(RewardedVideoEvent adEvent) {
    engine::log::Info("Rewarded video event: " + std::string(AdsManagement::ToString(adEvent)));
    if (adEvent == RewardedVideoEvent::Closed) {
        if (run().host) run().host->UnMuteSound();
    } else if (adEvent == RewardedVideoEvent::Opened) {
        const bool nothingOnScreen = run().rewardedAwaitingOpen && run().rewardedFailedBeforeOpen;
        run().rewardedAwaitingOpen = false;
        run().rewardedFailedBeforeOpen = false;
        if (!nothingOnScreen && run().host) run().host->MuteSound();
    } else if (adEvent == RewardedVideoEvent::Failed && run().rewardedAwaitingOpen) {
        run().rewardedFailedBeforeOpen = true;
    }
    // Works on a copy, because the callback may request another video and so replace the stored
    // function while it is still running.
    if (AdsManagement::RewardedVideoCallback cb = run().rewardedVideoCallback) {
        cb(adEvent);
    } else {
        engine::log::Debug("Rewarded video event with no callback stored, dropped");
    }
}

// Subscribed in Initialize, but banner events change nothing here.
void AdsManager::OnBannerEvent(BannerEvent) {}

void AdsManager::SetFirstInterstitial(bool value) {
    // The flag lives in the host's settings object, not in the run data, so there is nowhere to
    // keep it without a host.
    AdsSettings* settings = run().host ? &run().host->adsSettings() : nullptr;
    if (!settings) {
        engine::log::Warning("Ads settings not available; the first-interstitial flag is not kept");
        return;
    }
    // Clearing a flag that is already clear writes nothing; setting it to true always writes.
    if (!value && !settings->isFirstInterstitial) return;
    settings->isFirstInterstitial = value;
}

}  // namespace Game

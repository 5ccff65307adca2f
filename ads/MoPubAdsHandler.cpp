// The ad service over the mediation network: start-up, per-unit readiness,
// banners, and the translation of the network's events into listener calls.
#include "ads/MoPubAdsHandler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace SDKBundle {

using AdsManagement::SimulatedAdNetwork;

namespace {

// The SDK bundle's log prefix, so these lines read like the bundle's own.
void BundleError(const std::string& text) { engine::log::Error("SDKBundleLog : " + text); }
void BundleInfo(const std::string& text) { engine::log::Info("SDKBundleLog : " + text); }

bool Contains(const std::vector<std::string>& list, const std::string& unit) {
    return std::find(list.begin(), list.end(), unit) != list.end();
}
// Readiness is a set kept in a vector: a unit that reports loaded twice is listed once.
void AddUnique(std::vector<std::string>& list, const std::string& unit) {
    if (!Contains(list, unit)) list.push_back(unit);
}
// Does nothing when the unit is absent, so events that follow each other, such as clicked and then
// dismissed, may both remove it.
void Remove(std::vector<std::string>& list, const std::string& unit) { std::erase(list, unit); }

}  // namespace

MoPubAdsHandler::MoPubAdsHandler() = default;
MoPubAdsHandler::~MoPubAdsHandler() = default;

// Builds the list of network adapters by class name, each with an empty configuration except the
// one filled in below.
std::vector<AdsManagement::MediatedNetworkConfiguration> MoPubAdsHandler::MediatedNetworks() const {
    std::vector<AdsManagement::MediatedNetworkConfiguration> t;
    for (const char* name : {
             "com.mintegral.msdk.unity.mopub.rewardvideoadapter.MIntegralRewardVideo",
             "com.mintegral.msdk.unity.mopub.interstitialvideonativeadapter.MIntegralInterstititalVideoNativeAdapter",
             "com.inmobi.showcase.InMobiInterstitialCustomEvent",
             "com.inmobi.showcase.InMobiBannerCustomEvent",
             "com.mopub.mobileads.MyTargetMopubCustomEventInterstitial",
             "com.mopub.mobileads.MyTargetMopubCustomEventRewardedVideo",
             "com.fyber.mediation.mopub.FyberInterstitialForMopub",
             "com.fyber.mediation.mopub.FyberBannerForMopub",
             "com.mopub.mobileads.HyprMXRewardedVideo.HyprMXGlobalMediationSettings",
             "com.fyber.mediation.mopub.FyberAdapterConfiguration",
             "com.mopub.mobileads.PresageMoPubEventInterstitial",
             "com.mopub.mobileads.PresageMoPubEventOptinVideo",
         }) {
        t.push_back({name, {}});
    }
    // Index 9 is the tenth name above, the one ending in AdapterConfiguration. Adding, removing or
    // reordering names before it means changing this index too, or the id lands on another
    // adapter.
    t[9].networkConfiguration["appID"] = fyberID;
    return t;
}

// Maps each position by name instead of casting the number, so the two enums need not share an
// order.
AdsManagement::SimAdPosition MoPubAdsHandler::ToSdkPosition(BannerPosition position) {
    using P = AdsManagement::SimAdPosition;
    switch (position) {
        case BannerPosition::TOP: return P::TopCenter;
        case BannerPosition::TOPLEFT: return P::TopLeft;
        case BannerPosition::TOPRIGHT: return P::TopRight;
        case BannerPosition::CENTER: return P::Centered;
        case BannerPosition::BOTTOM: return P::BottomCenter;
        case BannerPosition::BOTTOMLEFT: return P::BottomLeft;
        case BannerPosition::BOTTOMRIGHT: return P::BottomRight;
    }
    // Reached only by a value outside the named positions, such as one cast from an integer.
    return P::TopLeft;
}

// Stores the listener and the unit lists, then starts the network once. The lists are replaced
// before the checks, so a second call still changes which units KnownUnit accepts, although the
// network keeps running as it was first started. Both early returns only log; they do not call the
// listener's failure method.
void MoPubAdsHandler::InitializeAds(const std::vector<std::string>& inter, const std::vector<std::string>& banner,
                                    const std::vector<std::string>& rv, IAdsModule* callbacks) {
    adsCallback = callbacks;
    InterstitialsUnits = inter;
    BannersUnits = banner;
    RVsUnits = rv;

    // The network is started with one unit, the first of the first list that has entries, in the
    // order interstitial, banner, rewarded. With no interstitials, banners {"b1"} and videos
    // {"r1"}, it is "b1". Only that one string is checked for being empty.
    const std::vector<std::string>* first = !inter.empty()    ? &inter
                                            : !banner.empty() ? &banner
                                            : !rv.empty()     ? &rv
                                                              : nullptr;
    if (!first || first->front().empty()) {
        BundleError("Cannot initialize MoPub without any Ad unit");
        return;
    }
    if (m_sdkStarted) {
        BundleError("ads already initialized; the new ad units are kept, the network is not started again");
        return;
    }

    BundleInfo(oguryAndroidID.empty() ? "partner network started without an application id"
                                      : "partner network started");

    AdsManagement::SdkConfiguration config;
    config.adUnitId = first->front();
    config.mediatedNetworks = MediatedNetworks();
    // Subscribing and setting the flag come before InitializeSdk, so an initialized event raised
    // during that call is already heard, and a nested InitializeAds does not start the network
    // again.
    Subscribe();
    m_sdkStarted = true;
    SimulatedAdNetwork::Get().InitializeSdk(config);
}

// Connects the network's events to this handler. Most handlers follow one pattern: check the unit,
// update readiness, then tell the listener if there is one. Readiness changes first because a
// listener may request or show an ad from inside its callback and must meet the new state.
void MoPubAdsHandler::Subscribe() {
    // Dropping earlier subscriptions first keeps an event from being delivered twice if this runs
    // again. The lambdas capture this, so they must not outlive the handler.
    m_subscriptions.Clear();
    using N = SimulatedAdNetwork;
    m_subscriptions += N::OnSdkInitializedEvent.Subscribe([this](const std::string& u) { OnSdkInitialized(u); });

    m_subscriptions += N::OnInterstitialLoadedEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial loaded")) return;
        // Marked ready before the callback, so a listener that calls ShowInterstitial at once gets
        // the ad and not a failure.
        AddUnique(InterstitialsReadyUnits, u);
        if (interstitialCallbacks) interstitialCallbacks->InterstitialAdLoaded(u);
    });
    m_subscriptions += N::OnInterstitialFailedEvent.Subscribe([this](const std::string& u, const std::string&) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial failed")) return;
        if (interstitialCallbacks) interstitialCallbacks->InterstitialAdFailedToLoad(u);
    });
    // Expiry has no method in IInterstitialModule, so it goes out through the handler's own event
    // instead.
    m_subscriptions += N::OnInterstitialExpiredEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial expired")) return;
        Remove(InterstitialsReadyUnits, u);
        onInterstitialExpired.Invoke(u);
    });
    // Showing does not end readiness here; the unit stays listed until it is clicked, dismissed or
    // expired.
    m_subscriptions += N::OnInterstitialShownEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial shown")) return;
        if (interstitialCallbacks) interstitialCallbacks->InterstitialShown(u);
    });
    m_subscriptions += N::OnInterstitialClickedEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial clicked")) return;
        Remove(InterstitialsReadyUnits, u);
        if (interstitialCallbacks) interstitialCallbacks->InterstitialClicked(u);
    });
    m_subscriptions += N::OnInterstitialDismissedEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(InterstitialsUnits, u, "interstitial dismissed")) return;
        // Removed before the callback: a listener that requests the next ad when this one closes
        // would otherwise be turned away by RequestInterstitial, which ignores units still listed
        // as ready.
        Remove(InterstitialsReadyUnits, u);
        if (interstitialCallbacks) interstitialCallbacks->InterstitialClosed(u);
    });

    m_subscriptions += N::OnRewardedVideoLoadedEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(RVsUnits, u, "rewarded video loaded")) return;
        AddUnique(RVsReadyUnits, u);
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoLoaded(u);
    });
    m_subscriptions += N::OnRewardedVideoFailedEvent.Subscribe([this](const std::string& u, const std::string&) {
        if (!KnownUnit(RVsUnits, u, "rewarded video failed")) return;
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoFailedToLoad(u);
    });
    m_subscriptions += N::OnRewardedVideoExpiredEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(RVsUnits, u, "rewarded video expired")) return;
        // An expired video cannot be shown any more: answering "ready" for
        // it would offer the player a video that then fails.
        Remove(RVsReadyUnits, u);
        onRewardedVideoExpired.Invoke(u);
    });
    m_subscriptions += N::OnRewardedVideoShownEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(RVsUnits, u, "rewarded video shown")) return;
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoShown(u);
    });
    m_subscriptions += N::OnRewardedVideoFailedToPlayEvent.Subscribe([this](const std::string& u, const std::string&) {
        if (!KnownUnit(RVsUnits, u, "rewarded video failed to play")) return;
        // A video that could not play is no longer ready, so the next RequestRewardedVideo reaches
        // the network instead of returning early.
        Remove(RVsReadyUnits, u);
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoFailedToShow(u);
    });
    // The reward's name and amount are dropped; the listener learns only which unit earned it.
    // Readiness is left to the closed event.
    m_subscriptions +=
        N::OnRewardedVideoReceivedRewardEvent.Subscribe([this](const std::string& u, const std::string&, float) {
            if (!KnownUnit(RVsUnits, u, "rewarded video reward")) return;
            if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoRewardUser(u);
        });
    m_subscriptions += N::OnRewardedVideoClosedEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(RVsUnits, u, "rewarded video closed")) return;
        Remove(RVsReadyUnits, u);
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoClosed(u);
    });
    // Leaving the application is passed on as a click, the nearest thing the listener has.
    m_subscriptions += N::OnRewardedVideoLeavingApplicationEvent.Subscribe([this](const std::string& u) {
        if (!KnownUnit(RVsUnits, u, "rewarded video leaving application")) return;
        Remove(RVsReadyUnits, u);
        if (rewardedVideoCallbacks) rewardedVideoCallbacks->RewardedVideoClicked(u);
    });

    // Banner events are matched against requested banners rather than BannersUnits, so an event
    // for one never requested or already destroyed is dropped without a log line. The listener
    // gets the unit and position stored with the request. Loading only marks the banner ready;
    // ShowBanner reports it as displayed.
    m_subscriptions += N::OnAdLoadedEvent.Subscribe([this](const std::string& u, float) {
        MoPubBannerObject* b = FindBanner(u);
        if (!b) return;
        b->isReady = true;
        if (bannerCallbacks) bannerCallbacks->BannerLoaded(b->adUnit, b->position);
    });
    m_subscriptions += N::OnAdFailedEvent.Subscribe([this](const std::string& u, const std::string&) {
        MoPubBannerObject* b = FindBanner(u);
        if (!b) return;
        // The entry stays in the list but is not ready, so a later RequestBanner creates the
        // banner again without adding a second entry.
        b->isReady = false;
        if (bannerCallbacks) bannerCallbacks->BannerFailedToLoad(b->adUnit, b->position);
    });
    m_subscriptions += N::OnAdClickedEvent.Subscribe([this](const std::string& u) {
        MoPubBannerObject* b = FindBanner(u);
        if (b && bannerCallbacks) bannerCallbacks->BannerClicked(b->adUnit, b->position);
    });
    m_subscriptions += N::OnAdExpandedEvent.Subscribe([](const std::string&) {});
    m_subscriptions += N::OnAdCollapsedEvent.Subscribe([this](const std::string& u) {
        MoPubBannerObject* b = FindBanner(u);
        if (b && bannerCallbacks) bannerCallbacks->BannerCollapsed(b->adUnit, b->position);
    });
}

// Filters out events for units that are not in the current list, with a warning that names the
// event. This also covers an ad that finishes loading after a later InitializeAds has replaced the
// lists without its unit.
bool MoPubAdsHandler::KnownUnit(const std::vector<std::string>& units, const std::string& unit,
                                const char* what) const {
    if (Contains(units, unit)) return true;
    engine::log::Warning(std::string("SDKBundleLog : ") + what + " for unknown ad unit \"" + unit + "\", ignored");
    return false;
}

// Runs when the network reports that it has started. Consent is passed on before the listener is
// told, so ads requested from AdsModuleInitialized are requested with the consent already given.
// An agreement made through GrantGDPR while the start was under way counts too, since hasConsent
// is read only now.
void MoPubAdsHandler::OnSdkInitialized(const std::string&) {
    SimulatedAdNetwork& sdk = SimulatedAdNetwork::Get();
    sdk.LoadPluginsForAdUnits(InterstitialsUnits);
    sdk.LoadPluginsForAdUnits(BannersUnits);
    sdk.LoadPluginsForAdUnits(RVsUnits);
    if (hasConsent) sdk.GrantConsent();
    if (adsCallback) adsCallback->AdsModuleInitialized();
}

void MoPubAdsHandler::GrantGDPR(bool status) {
    // Stored in every case, so a refusal before the network is up needs no call: OnSdkInitialized
    // then simply grants nothing.
    hasConsent = status;
    // The network hears of a consent at its start only (a later agreement
    // personalises ads from the next start), but a refusal made later must
    // stop personalised ads at once.
    if (SimulatedAdNetwork* sdk = SimulatedAdNetwork::Existing(); !status && sdk && sdk->isSdkInitialized()) {
        sdk->RevokeConsent();
    }
}

// Only a unit that is already ready is skipped. No record is kept of loads under way, so repeated
// calls before the loaded event each go to the network.
void MoPubAdsHandler::RequestInterstitial(const std::string& interUnit) {
    if (Contains(InterstitialsReadyUnits, interUnit)) return;
    SimulatedAdNetwork::Get().RequestInterstitialAd(interUnit, "", "");
}

// A unit that is not ready is reported as failed to show from within this call, so the listener
// may be called before ShowInterstitial returns. Nothing is requested in its place; loading again
// is up to the caller.
void MoPubAdsHandler::ShowInterstitial(const std::string& interUnit) {
    if (Contains(InterstitialsReadyUnits, interUnit)) {
        SimulatedAdNetwork::Get().ShowInterstitialAd(interUnit);
    } else if (interstitialCallbacks) {
        interstitialCallbacks->InterstitialAdFailedToShow(interUnit);
    }
}

// Like RequestInterstitial, this returns silently for a ready unit: no second loaded callback
// comes, so check RVAdUnitReady first if you depend on one.
void MoPubAdsHandler::RequestRewardedVideo(const std::string& rvUnit) {
    if (Contains(RVsReadyUnits, rvUnit)) return;
    SimulatedAdNetwork::Get().RequestRewardedVideo(rvUnit, "", 99999, 99999, "");
}

// Readiness is not used up here; the closed, clicked, expired or failed-to-play event takes the
// unit off the list.
void MoPubAdsHandler::ShowRewardedVideo(const std::string& rvUnit) {
    if (Contains(RVsReadyUnits, rvUnit)) {
        SimulatedAdNetwork::Get().ShowRewardedVideo(rvUnit, "");
    } else if (rewardedVideoCallbacks) {
        rewardedVideoCallbacks->RewardedVideoFailedToShow(rvUnit);
    }
}

// Matches when the stored unit contains the given text, and the first match wins: "home" finds a
// stored "home_top", but "home_top" does not find a stored "home". The pointer goes into the
// vector, so adding or erasing entries can invalidate it.
MoPubBannerObject* MoPubAdsHandler::FindBanner(const std::string& unit) {
    for (auto& b : BannersReadyUnits)
        if (b.adUnit.find(unit) != std::string::npos) return &b;
    return nullptr;
}
const MoPubBannerObject* MoPubAdsHandler::FindBanner(const std::string& unit) const {
    for (const auto& b : BannersReadyUnits)
        if (b.adUnit.find(unit) != std::string::npos) return &b;
    return nullptr;
}

void MoPubAdsHandler::RequestBanner(const std::string& bannerUnit, BannerPosition position) {
    MoPubBannerObject* b = FindBanner(bannerUnit);
    if (b && b->isReady) return;
    // The entry is added before CreateBanner so that the loaded event finds it even if it is
    // raised during that call. After this push_back b must not be used, as it was null here.
    if (!b) BannersReadyUnits.push_back(MoPubBannerObject{bannerUnit, position, false});
    SimulatedAdNetwork::Get().CreateBanner(bannerUnit, ToSdkPosition(position), 320, 50);
}

// Passes the stored unit name to the network but reports the caller's own unit and position to the
// listener. The banner stays ready, so it may be shown again.
void MoPubAdsHandler::ShowBanner(const std::string& bannerUnit, BannerPosition position) {
    MoPubBannerObject* b = FindBanner(bannerUnit);
    if (b && b->isReady) {
        SimulatedAdNetwork::Get().ShowBanner(b->adUnit, true);
        if (bannerCallbacks) bannerCallbacks->BannerDisplayed(bannerUnit, position);
    } else if (bannerCallbacks) {
        bannerCallbacks->BannerFailedToDisplay(bannerUnit, position);
    }
}

void MoPubAdsHandler::DestroyBanner(const std::string& bannerUnit, BannerPosition) {
    // Existing is used instead of Get, so there is no call when there is no network to destroy a
    // banner in.
    if (SimulatedAdNetwork* sdk = SimulatedAdNetwork::Existing()) sdk->DestroyBanner(bannerUnit);
    if (MoPubBannerObject* b = FindBanner(bannerUnit)) {
        // The name is copied because b points into the vector being erased from; erase_if moves
        // entries about, and comparing with b->adUnit could then compare with another banner's
        // name.
        const std::string unit = b->adUnit;
        std::erase_if(BannersReadyUnits, [&](const MoPubBannerObject& o) { return o.adUnit == unit; });
    }
}

bool MoPubAdsHandler::InterAdUnitReady(const std::string& unit) const {
    return Contains(InterstitialsReadyUnits, unit);
}
bool MoPubAdsHandler::RVAdUnitReady(const std::string& unit) const { return Contains(RVsReadyUnits, unit); }
// Uses FindBanner and so its containment match, unlike the two checks above, which need the exact
// unit. A banner that was requested but has not loaded, or whose load failed, has an entry and
// still answers false.
bool MoPubAdsHandler::BannerAdUnitReady(const std::string& unit) const {
    const MoPubBannerObject* b = FindBanner(unit);
    return b && b->isReady;
}

}  // namespace SDKBundle

// `SDKBundle::MoPubAdsHandler`: the ad service over the ad-mediation network
// (here the simulated one). It configures the network with the mediated
// networks, keeps which units hold a loaded ad, and turns the network's event
// stream into the listener calls. Events for units it was not given are
// logged and dropped.
#pragma once

#include <string>
#include <vector>

#include "ads/AdsHandler.h"
#include "ads/MoPubBannerObject.h"
#include "ads/sim/SimulatedAdNetwork.h"
#include "engine/core/Events.h"

namespace SDKBundle {

class MoPubAdsHandler : public AdsHandler {
public:
    MoPubAdsHandler();
    ~MoPubAdsHandler() override;

    std::vector<std::string> InterstitialsUnits;
    std::vector<std::string> BannersUnits;
    std::vector<std::string> RVsUnits;
    std::vector<std::string> InterstitialsReadyUnits;
    std::vector<std::string> RVsReadyUnits;
    std::vector<MoPubBannerObject> BannersReadyUnits;
    bool hasConsent = false;
    std::string fyberID, tikTokID, snapchatID, oguryAndroidID, oguryIOSID;

    // Loaded ads that expired: the listener contracts have no slot for it,
    // so the mediation agent listens here to reload (unit).
    engine::Event<std::string> onInterstitialExpired;
    engine::Event<std::string> onRewardedVideoExpired;

    void InitializeAds(const std::vector<std::string>& inter, const std::vector<std::string>& banner,
                       const std::vector<std::string>& rv, IAdsModule* callbacks) override;
    void GrantGDPR(bool status) override;
    void ShowInterstitial(const std::string& interUnit) override;
    void RequestInterstitial(const std::string& interUnit) override;
    void ShowRewardedVideo(const std::string& rvUnit) override;
    void RequestRewardedVideo(const std::string& rvUnit) override;
    void ShowBanner(const std::string& bannerUnit, BannerPosition position) override;
    void DestroyBanner(const std::string& bannerUnit, BannerPosition position) override;
    void RequestBanner(const std::string& bannerUnit, BannerPosition position) override;
    bool InterAdUnitReady(const std::string& unit) const override;
    bool RVAdUnitReady(const std::string& unit) const override;
    bool BannerAdUnitReady(const std::string& unit) const override;

    void SetFyberID(const std::string& id) { fyberID = id; }
    void SetTikTokAppID(const std::string& id) { tikTokID = id; }
    void SetOguryID(const std::string& androidID, const std::string& iOSID) {
        oguryAndroidID = androidID;
        oguryIOSID = iOSID;
    }
    void SetSnapchatID(const std::string& id) { snapchatID = id; }

    bool sdkStarted() const { return m_sdkStarted; }
    // The mediated-network table handed to the network (12 entries).
    std::vector<AdsManagement::MediatedNetworkConfiguration> MediatedNetworks() const;
    static AdsManagement::SimAdPosition ToSdkPosition(BannerPosition position);

private:
    void Subscribe();
    void OnSdkInitialized(const std::string& unit);
    bool KnownUnit(const std::vector<std::string>& units, const std::string& unit, const char* what) const;
    MoPubBannerObject* FindBanner(const std::string& unit);
    const MoPubBannerObject* FindBanner(const std::string& unit) const;

    bool m_sdkStarted = false;
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace SDKBundle

// `SimulatedAdNetwork`: the ad-mediation network of desktop runs. It has the
// surface the ad handler needs of a mediation SDK (start with a
// configuration, load and show interstitials and rewarded videos per ad unit,
// create, show and destroy banners, consent) and answers through class-wide
// events, after delays and with fill, failure and expiry odds taken from the
// settings. Full-screen ads are real screens with a close button; a rewarded
// video pays its reward only when watched to the end.
//
// Everything runs on the main thread in routines of one persistent object;
// no call ever waits.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace AdsManagement {

class SimulatedAdScreen;

struct MediatedNetworkConfiguration {
    std::string adapterConfigurationClassName;
    std::map<std::string, std::string> networkConfiguration;
};

struct SdkConfiguration {
    std::string adUnitId;
    std::vector<MediatedNetworkConfiguration> mediatedNetworks;
};

// Where the network places a banner.
enum class SimAdPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

class SimulatedAdNetwork : public engine::Component {
public:
    enum class Kind { Interstitial, RewardedVideo, Banner };

    // One load request as the network received it (for support and tests).
    struct Request {
        Kind kind;
        std::string adUnitId;
        double realTime;  // engine::Time::realtimeSinceStartup()
    };

    // The network's object, created (persistent) on first use.
    static SimulatedAdNetwork& Get();
    static SimulatedAdNetwork* Existing();

    // --- SDK surface -----------------------------------------------------
    void InitializeSdk(const SdkConfiguration& configuration);
    bool isSdkInitialized() const { return m_initialized; }
    const SdkConfiguration& configuration() const { return m_configuration; }
    void LoadPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    void GrantConsent() { m_consentGranted = true; }
    // Non-personalised ads from here on (the player refused later).
    void RevokeConsent() { m_consentGranted = false; }
    bool consentGranted() const { return m_consentGranted; }

    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords = "",
                               const std::string& userDataKeywords = "");
    void ShowInterstitialAd(const std::string& adUnitId);
    void RequestRewardedVideo(const std::string& adUnitId, const std::string& keywords = "", double latitude = 99999,
                              double longitude = 99999, const std::string& customerId = "");
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData = "");
    void CreateBanner(const std::string& adUnitId, SimAdPosition position, int width, int height);
    void ShowBanner(const std::string& adUnitId, bool visible);
    void DestroyBanner(const std::string& adUnitId);

    const std::vector<Request>& requests() const { return m_requests; }
    const std::vector<std::string>& pluginUnits() const { return m_pluginUnits; }
    SimulatedAdScreen* currentScreen() const { return m_screen.get(); }

    // Makes a loaded ad expire now (support and tests; the timer does the same).
    void ExpireNow(Kind kind, const std::string& adUnitId);

    // --- Events (main thread) ---------------------------------------------
    static inline engine::Event<std::string> OnSdkInitializedEvent;  // initialisation unit
    static inline engine::Event<std::string> OnInterstitialLoadedEvent;
    static inline engine::Event<std::string, std::string> OnInterstitialFailedEvent;  // unit, error
    static inline engine::Event<std::string> OnInterstitialExpiredEvent;
    static inline engine::Event<std::string> OnInterstitialShownEvent;
    static inline engine::Event<std::string> OnInterstitialClickedEvent;
    static inline engine::Event<std::string> OnInterstitialDismissedEvent;
    static inline engine::Event<std::string> OnRewardedVideoLoadedEvent;
    static inline engine::Event<std::string, std::string> OnRewardedVideoFailedEvent;
    static inline engine::Event<std::string> OnRewardedVideoExpiredEvent;
    static inline engine::Event<std::string> OnRewardedVideoShownEvent;
    static inline engine::Event<std::string, std::string> OnRewardedVideoFailedToPlayEvent;
    static inline engine::Event<std::string, std::string, float>
        OnRewardedVideoReceivedRewardEvent;  // unit, label, amount
    static inline engine::Event<std::string> OnRewardedVideoClosedEvent;
    static inline engine::Event<std::string> OnRewardedVideoLeavingApplicationEvent;
    static inline engine::Event<std::string, float> OnAdLoadedEvent;  // banner unit, height
    static inline engine::Event<std::string, std::string> OnAdFailedEvent;
    static inline engine::Event<std::string> OnAdClickedEvent;
    static inline engine::Event<std::string> OnAdExpandedEvent;
    static inline engine::Event<std::string> OnAdCollapsedEvent;

    // Ad unit ids are 32 hexadecimal digits.
    static bool IsWellFormedAdUnitId(const std::string& adUnitId);

    void Awake() override;
    void OnDestroy() override;

private:
    struct LoadedAd {
        uint64_t id = 0;
        bool showing = false;
    };
    struct Banner {
        SimAdPosition position = SimAdPosition::BottomCenter;
        int width = 320, height = 50;
        bool loaded = false;
        engine::Ref<engine::GameObject> strip;
        bool visible = false;
    };

    engine::Routine InitializeAfterDelay(std::string unit, double delay);
    // Why a load of `unit` fails right now (empty when it fills); rolls the fill rate.
    std::string LoadError(const std::string& unit);
    engine::Routine LoadAfterDelay(Kind kind, std::string unit, double delay);
    engine::Routine ExpireAfter(Kind kind, std::string unit, uint64_t adId, double seconds);
    engine::Routine LoadBannerAfterDelay(std::string unit, double delay);
    engine::Routine ReportShownNextFrame(Kind kind, std::string unit);
    std::map<std::string, LoadedAd>& Loaded(Kind kind);
    const std::map<std::string, LoadedAd>& Loaded(Kind kind) const;
    void RaiseLoadFailed(Kind kind, const std::string& unit, const std::string& error);
    void ShowFullScreen(Kind kind, const std::string& unit);
    void OnScreenClicked(Kind kind, const std::string& unit);
    void OnScreenRewarded(const std::string& unit);
    void OnScreenClosed(Kind kind, const std::string& unit);
    void BuildBannerStrip(const std::string& unit, Banner& banner);
    bool Draw(double rate);

    bool m_initialized = false;
    bool m_initializing = false;
    bool m_consentGranted = false;
    SdkConfiguration m_configuration;
    std::vector<std::string> m_pluginUnits;
    std::map<std::string, LoadedAd> m_interstitials;
    std::map<std::string, LoadedAd> m_rewardedVideos;
    std::map<std::string, Banner> m_banners;
    std::map<std::string, bool> m_loading[2];
    std::vector<Request> m_requests;
    engine::Ref<SimulatedAdScreen> m_screen;
    uint64_t m_nextAdId = 1;
    std::mt19937 m_random;

    static inline SimulatedAdNetwork* s_instance = nullptr;
};

}  // namespace AdsManagement

// The simulated ad network: delayed start, per-unit loads with fill odds,
// expiry timers, full-screen ad screens and banner strips, and the event
// stream a mediation SDK reports.
#include "ads/sim/SimulatedAdNetwork.h"

#include <algorithm>

#include "ads/AdSettings.h"
#include "ads/sim/SimulatedAdScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"

namespace AdsManagement {

namespace {
// Plays the part of an ad SDK by turning requests into timed routines that end in events.
// InitializeSdk must finish before a load can succeed; each load then waits, runs through
// LoadError and either raises a failure or stores the ad under its unit. Full-screen ads live in
// one map per kind, where the showing mark and the ad id protect them from reloads, second shows
// and stale expiry timers. ShowFullScreen puts up a screen whose click, reward and close signals
// come back as network events, and closing uses up the ad. Banners follow their own path with an
// entry and a strip per unit.
const char* KindName(SimulatedAdNetwork::Kind kind) {
    switch (kind) {
        case SimulatedAdNetwork::Kind::Interstitial: return "interstitial";
        case SimulatedAdNetwork::Kind::RewardedVideo: return "rewarded video";
        case SimulatedAdNetwork::Kind::Banner: return "banner";
    }
    return "ad";
}
}  // namespace

SimulatedAdNetwork* SimulatedAdNetwork::Existing() {
    return s_instance && s_instance->IsAlive() ? s_instance : nullptr;
}

// Creates the network on first use; Awake is what records it as the instance.
SimulatedAdNetwork& SimulatedAdNetwork::Get() {
    if (SimulatedAdNetwork* n = Existing()) return *n;
    engine::GameObject* go = engine::GameObject::Create("SimulatedAdNetwork");
    engine::DontDestroyOnLoad(go);
    return *go->AddComponent<SimulatedAdNetwork>();
}

// An id must be exactly 32 hexadecimal digits, in either case. Separators such as hyphens make it
// malformed.
bool SimulatedAdNetwork::IsWellFormedAdUnitId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

void SimulatedAdNetwork::Awake() {
    // A duplicate removes itself before it seeds anything and leaves the first instance in place.
    if (Existing() && s_instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
    // Seeding from the settings makes a run repeatable: the same seed and the same order of draws
    // give the same fills and failures.
    m_random.seed(static_cast<uint32_t>(AdSettings::simSeed()));
}

void SimulatedAdNetwork::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
    // The ad screen and the strips are objects of their own, so they have to be removed here or
    // they would stay up without a network behind them.
    if (m_screen) engine::Destroy(m_screen->gameObject());
    for (auto& [unit, banner] : m_banners)
        if (banner.strip) engine::Destroy(banner.strip.get());
}

// Returns true with the given probability. Rates of 0 or less and 1 or more are answered without
// touching the generator, so they do not shift the random sequence for later draws.
bool SimulatedAdNetwork::Draw(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < rate;
}

// Only for the two full-screen kinds: anything but Interstitial gets the rewarded-video map, so
// Banner must not be passed in.
std::map<std::string, SimulatedAdNetwork::LoadedAd>& SimulatedAdNetwork::Loaded(Kind kind) {
    return kind == Kind::Interstitial ? m_interstitials : m_rewardedVideos;
}
const std::map<std::string, SimulatedAdNetwork::LoadedAd>& SimulatedAdNetwork::Loaded(Kind kind) const {
    return kind == Kind::Interstitial ? m_interstitials : m_rewardedVideos;
}

// --- start-up ---------------------------------------------------------------

void SimulatedAdNetwork::InitializeSdk(const SdkConfiguration& configuration) {
    // Also refuses while a start is still under way, so the delayed routine runs once and its
    // event is raised once.
    if (m_initialized || m_initializing) {
        engine::log::Warning("Simulated ad network: already started, the new configuration is ignored");
        return;
    }
    // A malformed id is logged and raises no event. No flag has been set yet, so a later call with
    // a good id can still start the network.
    if (!IsWellFormedAdUnitId(configuration.adUnitId)) {
        engine::log::Error("Simulated ad network: cannot start with the malformed ad unit id \"" +
                           configuration.adUnitId + "\"");
        return;
    }
    m_configuration = configuration;
    m_initializing = true;
    StartCoroutine(InitializeAfterDelay(configuration.adUnitId, AdSettings::simInitDelaySeconds()));
}

engine::Routine SimulatedAdNetwork::InitializeAfterDelay(std::string unit, double delay) {
    co_await engine::WaitRealSeconds{static_cast<float>(delay)};
    // Both flags are settled before the event, so a listener already finds the network started.
    m_initializing = false;
    m_initialized = true;
    engine::log::Info("Simulated ad network: started with " + std::to_string(m_configuration.mediatedNetworks.size()) +
                      " mediated networks");
    OnSdkInitializedEvent.Invoke(unit);
}

void SimulatedAdNetwork::LoadPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    // Adds only units not yet in the list and keeps the order in which they first came.
    for (const auto& u : adUnitIds)
        if (std::find(m_pluginUnits.begin(), m_pluginUnits.end(), u) == m_pluginUnits.end()) m_pluginUnits.push_back(u);
}

// --- loading ----------------------------------------------------------------

void SimulatedAdNetwork::RaiseLoadFailed(Kind kind, const std::string& unit, const std::string& error) {
    // Each kind reports load failures on its own event, with the reason as text.
    switch (kind) {
        case Kind::Interstitial: OnInterstitialFailedEvent.Invoke(unit, error); break;
        case Kind::RewardedVideo: OnRewardedVideoFailedEvent.Invoke(unit, error); break;
        case Kind::Banner: OnAdFailedEvent.Invoke(unit, error); break;
    }
}

void SimulatedAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string&, const std::string&) {
    // The request is recorded with its time as soon as it is made, whether or not the load
    // succeeds later.
    m_requests.push_back({Kind::Interstitial, adUnitId, engine::Time::realtimeSinceStartup()});
    StartCoroutine(LoadAfterDelay(Kind::Interstitial, adUnitId, AdSettings::simLoadDelaySeconds()));
}

void SimulatedAdNetwork::RequestRewardedVideo(const std::string& adUnitId, const std::string&, double, double,
                                              const std::string&) {
    m_requests.push_back({Kind::RewardedVideo, adUnitId, engine::Time::realtimeSinceStartup()});
    // Nothing is checked here; every refusal comes after the delay, as a failure event.
    StartCoroutine(LoadAfterDelay(Kind::RewardedVideo, adUnitId, AdSettings::simLoadDelaySeconds()));
}

// Returns the reason a load fails, or an empty string when it may succeed. The first matching
// reason wins, so an offline device with a bad id reports the bad id.
std::string SimulatedAdNetwork::LoadError(const std::string& unit) {
    if (!m_initialized) return "SDK not initialized";
    if (!IsWellFormedAdUnitId(unit)) return "invalid ad unit id";
    if (!engine::Reachability::IsReachable()) return "NO_CONNECTION";
    // Drawn last so a request that fails earlier does not use up a fill roll.
    if (!Draw(AdSettings::simFillRate())) return "NO_FILL";
    return {};
}

engine::Routine SimulatedAdNetwork::LoadAfterDelay(Kind kind, std::string unit, double delay) {
    co_await engine::WaitRealSeconds{static_cast<float>(delay)};
    // Checked after the wait, so a request made while the network is still starting succeeds if
    // the start completes in time.
    std::string error = LoadError(unit);
    if (!error.empty()) {
        engine::log::Info(std::string("Simulated ad network: ") + KindName(kind) + " " + unit +
                          " not loaded: " + error);
        RaiseLoadFailed(kind, unit, error);
        co_return;
    }
    auto& loaded = Loaded(kind);
    auto it = loaded.find(unit);
    if (it != loaded.end() && it->second.showing) {
        // The ad on screen stays; a fresh one is not stacked behind it.
        RaiseLoadFailed(kind, unit, "ad already showing");
        co_return;
    }
    const uint64_t id = m_nextAdId++;
    // Replaces an ad already loaded for the unit and gives the new one a fresh id. The expiry
    // timer of the replaced ad compares ids and then does nothing.
    loaded[unit] = LoadedAd{id, false};
    if (kind == Kind::Interstitial) {
        OnInterstitialLoadedEvent.Invoke(unit);
    } else {
        OnRewardedVideoLoadedEvent.Invoke(unit);
    }
    const double expiry = AdSettings::simExpirySeconds();
    // An expiry of 0 or less means that ads do not expire. IsAlive is asked because a listener of
    // the event above may have destroyed the network.
    if (expiry > 0 && IsAlive()) StartCoroutine(ExpireAfter(kind, unit, id, expiry));
}

engine::Routine SimulatedAdNetwork::ExpireAfter(Kind kind, std::string unit, uint64_t adId, double seconds) {
    co_await engine::WaitRealSeconds{static_cast<float>(seconds)};
    auto& loaded = Loaded(kind);
    auto it = loaded.find(unit);
    // The ad may have been shown, used up or replaced during the wait. If ad 5 was replaced by ad
    // 6 after 50 of 60 seconds, the timer of ad 5 ends here and ad 6 keeps its full time.
    if (it == loaded.end() || it->second.id != adId || it->second.showing) co_return;
    ExpireNow(kind, unit);
}

void SimulatedAdNetwork::ExpireNow(Kind kind, const std::string& unit) {
    // Banners have no expiry, and Loaded() would hand back the rewarded-video map for them.
    if (kind == Kind::Banner) return;
    auto& loaded = Loaded(kind);
    auto it = loaded.find(unit);
    // Repeats the checks of the timer, so calling this without one cannot remove a missing ad or
    // one on screen.
    if (it == loaded.end() || it->second.showing) return;
    // Removed before the event, so a listener that tries to show the unit gets "no ad loaded".
    loaded.erase(it);
    if (kind == Kind::Interstitial) {
        OnInterstitialExpiredEvent.Invoke(unit);
    } else {
        OnRewardedVideoExpiredEvent.Invoke(unit);
    }
}

// --- showing ----------------------------------------------------------------

void SimulatedAdNetwork::ShowInterstitialAd(const std::string& adUnitId) {
    ShowFullScreen(Kind::Interstitial, adUnitId);
}

void SimulatedAdNetwork::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
    ShowFullScreen(Kind::RewardedVideo, adUnitId);
}

// Both full-screen kinds share this path and m_screen, so an interstitial cannot open over a
// rewarded video or the reverse.
void SimulatedAdNetwork::ShowFullScreen(Kind kind, const std::string& unit) {
    auto& loaded = Loaded(kind);
    auto it = loaded.find(unit);
    std::string error;
    if (it == loaded.end()) {
        error = "no ad loaded";
    } else if (it->second.showing || m_screen) {
        error = "another ad is on screen";
    } else if (Draw(AdSettings::simShowFailRate())) {
        error = "ad failed to render";
        loaded.erase(it);
    }
    if (!error.empty()) {
        engine::log::Info(std::string("Simulated ad network: ") + KindName(kind) + " " + unit + " not shown: " + error);
        if (kind == Kind::Interstitial) {
            // Interstitials report a failed show on the same event as a failed load, told apart
            // only by the error text. Rewarded videos have a separate event for it.
            OnInterstitialFailedEvent.Invoke(unit, error);
        } else {
            OnRewardedVideoFailedToPlayEvent.Invoke(unit, error);
        }
        return;
    }
    // From here until the close, the mark makes new loads for this unit fail and keeps the expiry
    // timer from removing the ad.
    it->second.showing = true;
    const bool rewarded = kind == Kind::RewardedVideo;
    SimulatedAdScreen* screen = SimulatedAdScreen::Create(
        rewarded, unit, rewarded ? AdSettings::simRewardedVideoSeconds() : 0.0, AdSettings::autoCloseSeconds());
    m_screen = screen;
    // The screen is a separate object, so its handlers hold a Ref and do nothing once the network
    // is gone.
    engine::Ref<SimulatedAdNetwork> self(this);
    screen->subscriptions += screen->onClick.Subscribe([self, kind, unit] {
        if (self) self->OnScreenClicked(kind, unit);
    });
    screen->subscriptions += screen->onRewarded.Subscribe([self, unit] {
        if (self) self->OnScreenRewarded(unit);
    });
    screen->subscriptions += screen->onClose.Subscribe([self, kind, unit] {
        if (self) self->OnScreenClosed(kind, unit);
    });
    StartCoroutine(ReportShownNextFrame(kind, unit));
}

engine::Routine SimulatedAdNetwork::ReportShownNextFrame(Kind kind, std::string unit) {
    // The screen is up once it has been drawn, as on a device.
    co_await engine::NextFrame{};
    if (kind == Kind::RewardedVideo) {
        OnRewardedVideoShownEvent.Invoke(unit);
    } else {
        OnInterstitialShownEvent.Invoke(unit);
    }
}

void SimulatedAdNetwork::OnScreenClicked(Kind kind, const std::string& unit) {
    if (kind == Kind::Interstitial) {
        OnInterstitialClickedEvent.Invoke(unit);
    } else {
        // For a rewarded video a click is reported as leaving the application, not as a click.
        OnRewardedVideoLeavingApplicationEvent.Invoke(unit);
    }
}

void SimulatedAdNetwork::OnScreenRewarded(const std::string& unit) {
    // The reward is fixed at one coin; it does not depend on the unit.
    OnRewardedVideoReceivedRewardEvent.Invoke(unit, "coins", 1.0f);
}

void SimulatedAdNetwork::OnScreenClosed(Kind kind, const std::string& unit) {
    // Ad and screen are cleared before the event, so a listener can request or show the next ad
    // straight away.
    Loaded(kind).erase(unit);
    m_screen.reset();
    if (kind == Kind::Interstitial) {
        OnInterstitialDismissedEvent.Invoke(unit);
    } else {
        OnRewardedVideoClosedEvent.Invoke(unit);
    }
}

// --- banners ----------------------------------------------------------------

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, SimAdPosition position, int width, int height) {
    // A repeated call reuses the entry of the unit and overwrites its position and size. A strip
    // already on screen stays until the new load succeeds and rebuilds it.
    Banner& b = m_banners[adUnitId];
    b.position = position;
    b.width = width;
    b.height = height;
    m_requests.push_back({Kind::Banner, adUnitId, engine::Time::realtimeSinceStartup()});
    StartCoroutine(LoadBannerAfterDelay(adUnitId, AdSettings::simBannerLoadDelaySeconds()));
}

engine::Routine SimulatedAdNetwork::LoadBannerAfterDelay(std::string unit, double delay) {
    co_await engine::WaitRealSeconds{static_cast<float>(delay)};
    // Looked up again after the wait, because the entry may have been erased meanwhile and an
    // iterator kept from before would be invalid.
    auto it = m_banners.find(unit);
    if (it == m_banners.end()) co_return;  // destroyed while loading
    std::string error = LoadError(unit);
    if (!error.empty()) {
        it->second.loaded = false;
        OnAdFailedEvent.Invoke(unit, error);
        co_return;
    }
    it->second.loaded = true;
    it->second.visible = true;
    // Built before the event, so the strip exists when listeners hear of the load.
    BuildBannerStrip(unit, it->second);
    OnAdLoadedEvent.Invoke(unit, static_cast<float>(it->second.height));
}

void SimulatedAdNetwork::BuildBannerStrip(const std::string& unit, Banner& banner) {
    // Without this, a reload would leave the previous strip on screen beneath the new one.
    if (banner.strip) engine::Destroy(banner.strip.get());
    const bool top = banner.position == SimAdPosition::TopLeft || banner.position == SimAdPosition::TopCenter ||
                     banner.position == SimAdPosition::TopRight;
    // The position becomes a pair of anchors from 0 to 1, horizontal then vertical, where 1 is
    // right and top. TopRight gives 1 and 1, BottomLeft gives 0 and 0, and Centered gives 0.5 for
    // both.
    float align = 0.5f;
    if (banner.position == SimAdPosition::TopLeft || banner.position == SimAdPosition::BottomLeft) align = 0;
    if (banner.position == SimAdPosition::TopRight || banner.position == SimAdPosition::BottomRight) align = 1;
    if (banner.position == SimAdPosition::Centered) align = 0.5f;
    const float vertical = banner.position == SimAdPosition::Centered ? 0.5f : (top ? 1.f : 0.f);
    engine::Ref<SimulatedAdNetwork> self(this);
    banner.strip =
        SimulatedAdScreen::CreateBannerStrip(unit, {align, vertical}, banner.width, banner.height, [self, unit] {
            // A click on a strip that outlived the network raises nothing. Otherwise one click
            // reports clicked, expanded and collapsed in that order.
            if (!self) return;
            OnAdClickedEvent.Invoke(unit);
            OnAdExpandedEvent.Invoke(unit);
            OnAdCollapsedEvent.Invoke(unit);
        });
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId, bool visible) {
    auto it = m_banners.find(adUnitId);
    if (it == m_banners.end()) {
        engine::log::Warning("Simulated ad network: no banner for ad unit " + adUnitId);
        return;
    }
    // The wish is stored even without a strip; SetActive hides the strip without discarding it, so
    // it can be shown again with no new load.
    it->second.visible = visible;
    if (it->second.strip) it->second.strip->SetActive(visible);
}

void SimulatedAdNetwork::DestroyBanner(const std::string& adUnitId) {
    auto it = m_banners.find(adUnitId);
    // Destroying an unknown unit does nothing, so a second call for the same banner is fine.
    if (it == m_banners.end()) return;
    if (it->second.strip) engine::Destroy(it->second.strip.get());
    m_banners.erase(it);
}

}  // namespace AdsManagement

// The mediation agent: request routines with growing delays and a bounded
// number of attempts, delayed shows, timers, and the translation of the ad
// service's callbacks into the facade's events.
#include "ads/MopubVeltraneAdsAgent.h"

#include "ads/AdSettings.h"
#include "ads/MoPubAdsHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"

namespace AdsManagement {

// Drives two parallel load, show and reload cycles, one per ad kind, each with its own ready flag,
// delay, attempt counter, routine handle and stored game callback. Initialize hooks the agent up
// to the ad service, whose AdsModuleInitialized call starts the first loads. From then on the
// service's callbacks move the cycles: a load resets delay and counter, while a failure, close or
// expiry restarts the request routine. A show stores the caller's callback first, and later
// service callbacks report through it. Awake has to run before Initialize, because it reads the ad
// unit ids that Initialize passes on.
MopubVeltraneAdsAgent* MopubVeltraneAdsAgent::existing() {
    return s_singleton && s_singleton->IsAlive() ? s_singleton : nullptr;
}

// Returns the live agent or builds a new one on its own object. The s_singleton pointer is set in
// Awake, not here.
MopubVeltraneAdsAgent* MopubVeltraneAdsAgent::singleton() {
    if (MopubVeltraneAdsAgent* a = existing()) return a;
    engine::GameObject* go = engine::GameObject::Create("MopubAdsAgent");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<MopubVeltraneAdsAgent>();
}

void MopubVeltraneAdsAgent::Awake() {
    // A second agent removes its whole object and leaves s_singleton on the first one. Its
    // OnDestroy then returns early, so the first agent's listeners stay in place.
    if (existing() && s_singleton != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
    engine::DontDestroyOnLoad(gameObject());
    // The ids are read once, so a later change of the settings does not reach this agent.
    m_interstitialId = AdSettings::interstitialAdUnitId();
    m_rewardedId = AdSettings::rewardedAdUnitId();
}

void MopubVeltraneAdsAgent::OnDestroy() {
    if (s_singleton != this) return;
    s_singleton = nullptr;
    // The service outlives us: make sure it never calls a dead listener.
    SDKBundle::AdsHandler* h = handlerSource() ? handlerSource()() : nullptr;
    // Asks the source directly instead of calling handler(), which could start a new service
    // during teardown. The agent's own service is checked as well, since both can exist if the
    // source began to answer late.
    for (SDKBundle::AdsHandler* x : {h, m_ownHandler.get()}) {
        if (!x) continue;
        // A slot is cleared only while it still points here, so a listener installed by someone
        // else is kept.
        if (x->interstitialCallbacks == this) x->interstitialCallbacks = nullptr;
        if (x->rewardedVideoCallbacks == this) x->rewardedVideoCallbacks = nullptr;
        if (x->adsCallback == this) x->adsCallback = nullptr;
    }
    m_subscriptions.Clear();
}

void MopubVeltraneAdsAgent::Update() {
    const float dt = engine::Time::deltaTime();
    // A negative value means no ad of this kind has finished yet, so the timer stands still at -1.
    // It starts to count once a close, a reward or ResetTimer sets it to 0.
    if (m_timeSinceLastInterstitial >= 0) m_timeSinceLastInterstitial += dt;
    if (m_timeSinceLastRewardedVideo >= 0) m_timeSinceLastRewardedVideo += dt;
}

// The source's service wins whenever it returns one, even after the agent has started its own. The
// own service is created at most once and lives as long as the agent.
SDKBundle::AdsHandler* MopubVeltraneAdsAgent::handler() {
    if (handlerSource())
        if (SDKBundle::AdsHandler* h = handlerSource()()) return h;
    if (!m_ownHandler) {
        engine::log::Warning("No SDK bundle ad service; the ads agent starts its own");
        m_ownHandler = std::make_unique<SDKBundle::MoPubAdsHandler>();
    }
    return m_ownHandler.get();
}

// Registers the agent as listener for start-up, interstitials and rewarded videos. The banner list
// is empty, in line with hasBanners() being false. The result is true in every case; a failed
// start arrives later through AdsModuleFailedToInitialize.
bool MopubVeltraneAdsAgent::Initialize() {
    SDKBundle::AdsHandler* h = handler();
    h->InitializeAds({m_interstitialId}, {}, {m_rewardedId}, this);
    h->interstitialCallbacks = this;
    h->rewardedVideoCallbacks = this;
    // The expiry events exist on this concrete service and not in the listener interfaces, so
    // another kind of service simply gives no expiry reloads.
    if (auto* mopub = dynamic_cast<SDKBundle::MoPubAdsHandler*>(h)) {
        // Drops the subscriptions of an earlier Initialize; otherwise one expiry would restart the
        // request twice.
        m_subscriptions.Clear();
        // The handlers hold a Ref and test it, because the service can outlive the agent.
        engine::Ref<MopubVeltraneAdsAgent> self(this);
        m_subscriptions += mopub->onInterstitialExpired.Subscribe([self](const std::string& unit) {
            if (self) self->OnInterstitialExpiredEvent(unit);
        });
        m_subscriptions += mopub->onRewardedVideoExpired.Subscribe([self](const std::string& unit) {
            if (self) self->OnRewardedVideoExpiredEvent(unit);
        });
    }
    return true;
}

// The first loads wait for this call, so nothing is requested before the service reports that it
// has started.
void MopubVeltraneAdsAgent::AdsModuleInitialized() {
    interstitialRequestRoutine = StartCoroutine(RequestInsterstitielAfterDelay(m_interstitialId));
    rewardedRequestRoutine = StartCoroutine(RequestRewardedAfterDelay(m_rewardedId));
}

void MopubVeltraneAdsAgent::AdsModuleFailedToInitialize(const std::string& error) {
    engine::log::Error("Ads module failed to initialize: " + error);
}

// --- request routines ------------------------------------------------------

engine::Routine MopubVeltraneAdsAgent::RequestInsterstitielAfterDelay(std::string adUnitId) {
    while (!engine::Reachability::IsReachable()) co_await oneSecondWait;
    // The attempt is counted after the network is reachable but before the wait, so time offline
    // costs no attempt. A routine stopped during the wait below has used up its attempt but has
    // not yet raised the delay.
    ++m_interstitialRequestCount;
    if (m_interstitialRequestCount > 3) co_return;
    co_await engine::WaitRealSeconds{m_interstitialDelay};
    // Raised after the wait, so the new value applies to the next attempt: with no load in
    // between, the three attempts wait 0.1 s, 30.1 s and 60.1 s, and a fourth start ends at the
    // check above.
    m_interstitialDelay += 30.f;
    handler()->RequestInterstitial(adUnitId);
}

// Same scheme as for interstitials, with separate counter and delay, so failures of one kind do
// not slow the other. The id is taken by value because the routine outlives the call that started
// it.
engine::Routine MopubVeltraneAdsAgent::RequestRewardedAfterDelay(std::string adUnitId) {
    while (!engine::Reachability::IsReachable()) co_await oneSecondWait;
    ++m_rewardedRequestCount;
    if (m_rewardedRequestCount > 3) co_return;
    co_await engine::WaitRealSeconds{m_rewardedDelay};
    m_rewardedDelay += 30.f;
    handler()->RequestRewardedVideo(adUnitId);
}

// Stops the pending routine first, so that two triggers close together do not leave two requests
// waiting. Delay and counter are kept; only a successful load resets them.
void MopubVeltraneAdsAgent::RestartInterstitialRequest(const std::string& adUnit) {
    interstitialRequestRoutine.Stop();
    interstitialRequestRoutine = StartCoroutine(RequestInsterstitielAfterDelay(adUnit));
}

void MopubVeltraneAdsAgent::RestartRewardedRequest(const std::string& adUnit) {
    rewardedRequestRoutine.Stop();
    rewardedRequestRoutine = StartCoroutine(RequestRewardedAfterDelay(adUnit));
}

// --- shows -------------------------------------------------------------------

void MopubVeltraneAdsAgent::ShowInterstitial(InterstitialCallback onEvent, std::string placementId) {
    // There is one callback per ad kind. A second show replaces it at once, and events still to
    // come from the first show go to the new callback.
    interstitialEventAction = std::move(onEvent);
    StartCoroutine(ShowInterstitialWithDelay(0.5f, std::move(placementId)));
}

void MopubVeltraneAdsAgent::ShowRewardedVideo(RewardedVideoCallback onEvent, std::string placementId) {
    rewardedVideoEventAction = std::move(onEvent);
    StartCoroutine(ShowRewardedVideoWithDelay(0.5f, std::move(placementId)));
}

// The placement id is ignored: the agent has a single interstitial unit and shows that one.
engine::Routine MopubVeltraneAdsAgent::ShowInterstitialWithDelay(float delay, std::string) {
    co_await engine::WaitSeconds{delay};
    handler()->ShowInterstitial(m_interstitialId);
    // Opened tells the game that the show was asked for. Shown follows separately when the service
    // calls InterstitialShown.
    SendInterstitial(InterstitialEvent::Opened);
}

engine::Routine MopubVeltraneAdsAgent::ShowRewardedVideoWithDelay(float delay, std::string) {
    co_await engine::WaitSeconds{delay};
    handler()->ShowRewardedVideo(m_rewardedId);
    SendRewarded(RewardedVideoEvent::Opened);
}

// An empty callback is skipped, so events that arrive before any show was requested are harmless.
void MopubVeltraneAdsAgent::SendInterstitial(InterstitialEvent e) {
    // Copied first: the callback may issue a new request that replaces it.
    if (InterstitialCallback cb = interstitialEventAction) cb(e);
}

void MopubVeltraneAdsAgent::SendRewarded(RewardedVideoEvent e) {
    if (RewardedVideoCallback cb = rewardedVideoEventAction) cb(e);
}

void MopubVeltraneAdsAgent::LogFailure(const std::string& action, const std::string& adUnit) {
    engine::log::Error("Failed to " + action + " ad unit " + adUnit);
}

// --- interstitial callbacks ----------------------------------------------------

void MopubVeltraneAdsAgent::InterstitialAdLoaded(const std::string& adUnit) {
    engine::Debug::Log("OnInterstitialLoadedEvent: " + adUnit);
    m_isIntertialReady = true;
    // A success ends the back-off: the next reload waits 0.1 s again and has three fresh attempts.
    m_interstitialDelay = 0.1f;
    m_interstitialRequestCount = 0;
}

// The service reports here for a failed load, which can also happen in a background reload; the
// game's last callback then gets Failed without a new show.
void MopubVeltraneAdsAgent::InterstitialAdFailedToLoad(const std::string& adUnit) {
    LogFailure("load interstitial", adUnit);
    RestartInterstitialRequest(adUnit);
    SendInterstitial(InterstitialEvent::Failed);
    m_isIntertialReady = false;
}

void MopubVeltraneAdsAgent::InterstitialAdFailedToShow(const std::string& adUnit) {
    LogFailure("show interstitial", adUnit);
    RestartInterstitialRequest(adUnit);
    SendInterstitial(InterstitialEvent::Failed);
    m_isIntertialReady = false;
}

void MopubVeltraneAdsAgent::InterstitialShown(const std::string& adUnit) {
    engine::Debug::Log("OnInterstitialShownEvent: " + adUnit);
    SendInterstitial(InterstitialEvent::Shown);
}

void MopubVeltraneAdsAgent::InterstitialClicked(const std::string& adUnit) {
    engine::Debug::Log("OnInterstitialClickedEvent: " + adUnit);
}

void MopubVeltraneAdsAgent::InterstitialClosed(const std::string& adUnit) {
    engine::Debug::Log("OnInterstitialDismissedEvent: " + adUnit);
    SendInterstitial(InterstitialEvent::Closed);
    // The time is counted from the close, not from the moment the ad appeared.
    m_timeSinceLastInterstitial = 0;
    m_isIntertialReady = false;
    RestartInterstitialRequest(adUnit);
}

// Only the ready flag and the request change. The game's callback is not told, since no show was
// involved.
void MopubVeltraneAdsAgent::OnInterstitialExpiredEvent(const std::string& adUnitId) {
    engine::Debug::Log("OnInterstitialExpiredEvent: " + adUnitId);
    m_isIntertialReady = false;
    RestartInterstitialRequest(adUnitId);
}

// --- rewarded-video callbacks --------------------------------------------------

void MopubVeltraneAdsAgent::RewardedVideoLoaded(const std::string& adUnit) {
    engine::Debug::Log("OnRewardedVideoLoadedEvent: " + adUnit);
    m_isRewardedReady = true;
    m_rewardedDelay = 0.1f;
    m_rewardedRequestCount = 0;
}

// Clears the flag before the callback runs, so a game that asks for availability from inside it
// gets false.
void MopubVeltraneAdsAgent::RewardedVideoFailedToLoad(const std::string& adUnit) {
    m_isRewardedReady = false;
    LogFailure("load rewarded video", adUnit);
    SendRewarded(RewardedVideoEvent::Failed);
    RestartRewardedRequest(adUnit);
}

void MopubVeltraneAdsAgent::RewardedVideoFailedToShow(const std::string& adUnit) {
    m_isRewardedReady = false;
    LogFailure("play rewarded video", adUnit);
    SendRewarded(RewardedVideoEvent::Failed);
    RestartRewardedRequest(adUnit);
}

// Only logged: unlike interstitials, rewarded videos send no Shown event to the game.
void MopubVeltraneAdsAgent::RewardedVideoShown(const std::string& adUnit) {
    engine::Debug::Log("OnRewardedVideoShownEvent: " + adUnit);
}

void MopubVeltraneAdsAgent::RewardedVideoClicked(const std::string& adUnit) {
    engine::Debug::Log("OnRewardedVideoClickedEvent: " + adUnit);
}

void MopubVeltraneAdsAgent::RewardedVideoRewardUser(const std::string& adUnit) {
    m_isRewardedReady = false;
    engine::Debug::Log("OnRewardedVideoReceivedRewardEvent for ad unit id " + adUnit);
    // Set before the callback, so hasBeenRewarded() is already true inside it. RewardedVideoClosed
    // sets it back.
    s_hasBeenRewarded = true;
    SendRewarded(RewardedVideoEvent::Rewarded);
    // The reload starts at the reward, before the video is closed. The close restarts it again,
    // which stops this routine if it is still waiting.
    RestartRewardedRequest(adUnit);
    m_timeSinceLastRewardedVideo = 0;
}

void MopubVeltraneAdsAgent::RewardedVideoClosed(const std::string& adUnit) {
    m_isRewardedReady = false;
    engine::Debug::Log("OnRewardedVideoClosedEvent: " + adUnit);
    s_hasBeenRewarded = false;
    // The callback may start another show here, so the event goes out after the flags are settled.
    SendRewarded(RewardedVideoEvent::Closed);
    RestartRewardedRequest(adUnit);
    m_timeSinceLastRewardedVideo = 0;
}

void MopubVeltraneAdsAgent::RewardedVideoLeavingApplication(const std::string& adUnitId) {
    engine::Debug::Log("OnRewardedVideoLeavingApplicationEvent: " + adUnitId);
}

// Mirrors the interstitial expiry: the pending request is replaced and the attempt limit still
// applies.
void MopubVeltraneAdsAgent::OnRewardedVideoExpiredEvent(const std::string& adUnitId) {
    engine::Debug::Log("OnRewardedVideoExpiredEvent: " + adUnitId);
    m_isRewardedReady = false;
    RestartRewardedRequest(adUnitId);
}

}  // namespace AdsManagement

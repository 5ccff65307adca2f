// The editor agent: simulated full-screen ads and banner strips built from
// the ad templates, with the event sequences of a real agent.
#include "ads/EditorAdAgent.h"

#include "ads/AdSettings.h"
#include "ads/EditorAdTemplates.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "ads/management/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"

namespace AdsManagement {

// Plays the part of an ad network with screens and strips made from templates. A full-screen
// request stores its callback and starts a coroutine, which waits, puts up the screen, wires its
// buttons to this agent and reports Opened. Pressing a button leads back to a handler that removes
// the screen and sends the closing events. Banners take a shorter path and appear within the call
// itself. One agent is alive at a time, held in s_singleton, and its objects are kept across scene
// loads.
EditorAdAgent* EditorAdAgent::existing() { return s_singleton && s_singleton->IsAlive() ? s_singleton : nullptr; }

// Creates the agent on first use. s_singleton is not set here but in the new component's Awake.
EditorAdAgent* EditorAdAgent::singleton() {
    if (EditorAdAgent* a = existing()) return a;
    engine::GameObject* go = engine::GameObject::Create("EditorAdAgent");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<EditorAdAgent>();
}

// A square window counts as portrait.
bool EditorAdAgent::isLandscape() { return engine::Screen::width() > engine::Screen::height(); }
bool EditorAdAgent::isTabletFormat() {
    return AdsManager::isTabletFormat(engine::Screen::width(), engine::Screen::height());
}

void EditorAdAgent::Awake() {
    // A second agent removes its whole game object and returns before touching s_singleton, so the
    // first one stays in charge.
    if (existing() && s_singleton != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
    engine::DontDestroyOnLoad(gameObject());
}

void EditorAdAgent::OnDestroy() {
    // The test matters for a rejected duplicate: its destruction must not clear the pointer to the
    // agent still in use.
    if (s_singleton == this) s_singleton = nullptr;
}

// A negative timer means nothing has started it yet, so it stays at -1 instead of counting up.
// Once a close sets it to 0, it grows by the frame time.
void EditorAdAgent::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_timeSinceLastInterstitial >= 0) m_timeSinceLastInterstitial += dt;
    if (m_timeSinceLastRewardedVideo >= 0) m_timeSinceLastRewardedVideo += dt;
}

bool EditorAdAgent::Initialize() {
    interstitialPrefab = EditorAdTemplates::Load("EditorIniterstitial");
    rewardedVideoPrefab = EditorAdTemplates::Load("EditorRewardedVideo");
    phoneBannerTopPrefab = EditorAdTemplates::Load("EditorPhoneBannerTop");
    phoneBannerBottomPrefab = EditorAdTemplates::Load("EditorPhoneBannerBottom");
    tabletBannerTopPrefab = EditorAdTemplates::Load("EditorTabletBannerTop");
    tabletBannerBottomPrefab = EditorAdTemplates::Load("EditorTabletBannerBottom");
    phoneSmartBannerTopPrefab = EditorAdTemplates::Load("EditorPhoneSmartBannerTop");
    phoneSmartBannerBottomPrefab = EditorAdTemplates::Load("EditorPhoneSmartBannerBottom");
    tabletSmartBannerTopPrefab = EditorAdTemplates::Load("EditorTabletSmartBannerTop");
    tabletSmartBannerBottomPrefab = EditorAdTemplates::Load("EditorTabletSmartBannerBottom");
    // From here on isInterstitialReady and isRewardedVideoAvailable return true.
    m_initialized = true;
    return true;
}

// Calls a copy, since the callback may request the next ad and thereby replace
// interstitialEventAction during the call. An empty callback is skipped.
void EditorAdAgent::SendInterstitial(InterstitialEvent e) {
    if (InterstitialCallback cb = interstitialEventAction) cb(e);
}

void EditorAdAgent::SendRewarded(RewardedVideoEvent e) {
    if (RewardedVideoCallback cb = rewardedVideoEventAction) cb(e);
}

// Returns before any event is sent; the screen and its Opened follow half a second later. The
// placement id is moved into the coroutine, which needs its own string because it outlives this
// call.
void EditorAdAgent::ShowInterstitial(InterstitialCallback onEvent, std::string placementId) {
    interstitialEventAction = std::move(onEvent);
    StartCoroutine(ShowInterstitialAfterDelay(0.5f, std::move(placementId)));
}

void EditorAdAgent::ShowRewardedVideo(RewardedVideoCallback onEvent, std::string placementId) {
    rewardedVideoEventAction = std::move(onEvent);
    StartCoroutine(ShowRewardedVideoAfterDelay(0.5f, std::move(placementId)));
}

engine::Routine EditorAdAgent::ShowInterstitialAfterDelay(float delay, std::string placementId) {
    co_await engine::WaitSeconds{delay};
    // Shown before Initialize: load the templates now rather than show nothing.
    if (!interstitialPrefab) interstitialPrefab = EditorAdTemplates::Load("EditorIniterstitial");
    engine::GameObject* screen = engine::Instantiate(interstitialPrefab);
    if (!screen) co_return;
    engine::DontDestroyOnLoad(screen);
    currentInterstitial = screen;
    // The template must carry this component, as its onClose is what leads to OnInterstitialClose.
    // Without it the screen is still shown and Opened still sent, but an error is logged.
    if (auto* c = screen->GetComponent<EditorAgentInterstitial>()) {
        engine::Ref<EditorAdAgent> self(this);
        engine::Ref<engine::GameObject> ref(screen);
        c->onClose
            .Subscribe([self, ref] {
                // Both captures are Refs, not raw pointers, so the handler can tell that the agent
                // has gone and do nothing.
                if (self) self->OnInterstitialClose(ref);
            })
            .Release();
        c->SetPlacementId(placementId);
        c->autoCloseSeconds = AdSettings::autoCloseSeconds();
    } else {
        engine::log::Error("The interstitial template has no EditorAgentInterstitial; it cannot be closed");
    }
    // Sent last, so a callback reacting to Opened finds currentInterstitial set and the close
    // handler in place.
    SendInterstitial(InterstitialEvent::Opened);
}

// The screen is removed before Closed goes out, so the callback can ask for another ad without the
// old one in the way.
void EditorAdAgent::OnInterstitialClose(engine::Ref<engine::GameObject> screen) {
    if (screen) engine::Destroy(screen.get());
    // Cleared only if it still refers to this screen; a later request may have put another one
    // there.
    if (currentInterstitial == screen) currentInterstitial.reset();
    SendInterstitial(InterstitialEvent::Closed);
    // Restarted after the callback, so code handling Closed still reads the previous value, which
    // is -1 if nothing has started the timer.
    m_timeSinceLastInterstitial = 0;
}

// Follows the interstitial's steps, but the screen can end in two ways: onSkip closes without a
// reward, onClose grants it.
engine::Routine EditorAdAgent::ShowRewardedVideoAfterDelay(float delay, std::string placementId) {
    co_await engine::WaitSeconds{delay};
    if (!rewardedVideoPrefab) rewardedVideoPrefab = EditorAdTemplates::Load("EditorRewardedVideo");
    engine::GameObject* screen = engine::Instantiate(rewardedVideoPrefab);
    if (!screen) co_return;
    engine::DontDestroyOnLoad(screen);
    currentRewardedVideo = screen;
    if (auto* c = screen->GetComponent<EditorAgentRewardedVideo>()) {
        engine::Ref<EditorAdAgent> self(this);
        engine::Ref<engine::GameObject> ref(screen);
        c->onSkip
            .Subscribe([self, ref] {
                if (self) self->OnRewardedVideoSkip(ref);
            })
            .Release();
        c->onClose
            .Subscribe([self, ref] {
                if (self) self->OnRewardedVideoClose(ref);
            })
            .Release();
        c->SetPlacementId(placementId);
        c->autoCloseSeconds = AdSettings::autoCloseSeconds();
    } else {
        engine::log::Error("The rewarded video template has no EditorAgentRewardedVideo; it cannot be closed");
    }
    SendRewarded(RewardedVideoEvent::Opened);
}

// Sends Closed alone, so the caller sees no Rewarded for a skipped video. The rewarded timer is
// left as it was.
void EditorAdAgent::OnRewardedVideoSkip(engine::Ref<engine::GameObject> screen) {
    if (screen) engine::Destroy(screen.get());
    if (currentRewardedVideo == screen) currentRewardedVideo.reset();
    SendRewarded(RewardedVideoEvent::Closed);
}

void EditorAdAgent::OnRewardedVideoClose(engine::Ref<engine::GameObject> screen) {
    if (screen) engine::Destroy(screen.get());
    if (currentRewardedVideo == screen) currentRewardedVideo.reset();
    // Rewarded goes out before Closed, so a caller that decides on Closed already knows whether
    // the reward was earned.
    SendRewarded(RewardedVideoEvent::Rewarded);
    SendRewarded(RewardedVideoEvent::Closed);
    m_timeSinceLastRewardedVideo = 0;
}

// Returns a pointer to one of this agent's own template members, or null for a position other than
// TOP and BOTTOM. Only SMART_BANNER looks at the screen, and tablet wins over landscape. For
// BOTTOM on a screen not counted as a tablet, 1920 x 1080 picks phoneSmartBannerBottomPrefab and
// 1080 x 1920 picks phoneBannerBottomPrefab.
const engine::Template* EditorAdAgent::BannerTemplate(BannerPosition position, BannerSize size) const {
    const bool tablet = isTabletFormat();
    const bool landscape = isLandscape();
    switch (position) {
        case BannerPosition::BOTTOM:
            switch (size) {
                case BannerSize::SMART_BANNER:
                    return tablet      ? &tabletSmartBannerBottomPrefab
                           : landscape ? &phoneSmartBannerBottomPrefab
                                       : &phoneBannerBottomPrefab;
                case BannerSize::TABLET_BANNER: return &tabletBannerBottomPrefab;
                case BannerSize::PHONE_BANNER: return &phoneBannerBottomPrefab;
            }
            return nullptr;
        case BannerPosition::TOP:
            switch (size) {
                case BannerSize::SMART_BANNER:
                    return tablet      ? &tabletSmartBannerTopPrefab
                           : landscape ? &phoneSmartBannerTopPrefab
                                       : &phoneBannerTopPrefab;
                case BannerSize::TABLET_BANNER: return &tabletBannerTopPrefab;
                case BannerSize::PHONE_BANNER: return &phoneBannerTopPrefab;
            }
            return nullptr;
    }
    return nullptr;
}

void EditorAdAgent::ShowBanner(BannerPosition position, BannerSize size, BannerCallback onEvent) {
    // One banner at a time: while one is up, the request is ignored and its callback is not
    // stored.
    if (currentBanner) return;
    bannerEventAction = std::move(onEvent);
    const engine::Template* t = BannerTemplate(position, size);
    if (!t) return;
    // Different from the null case above: the combination is supported, but its template is still
    // empty because it has not been loaded.
    if (!*t) {
        engine::log::Error("Banner templates are not loaded; call Initialize first");
        return;
    }
    engine::GameObject* banner = engine::Instantiate(*t);
    if (!banner) return;
    engine::DontDestroyOnLoad(banner);
    currentBanner = banner;
    // Runs during ShowBanner itself, so the caller must be ready for Loaded before this call
    // returns.
    if (BannerCallback cb = bannerEventAction) cb(BannerEvent::Loaded);
}

void EditorAdAgent::HideBanner() {
    if (!currentBanner) return;
    engine::Destroy(currentBanner.get());
    // Emptied at once, so a ShowBanner right after this passes its check for an existing banner.
    // No event is sent for hiding.
    currentBanner.reset();
}

}  // namespace AdsManagement

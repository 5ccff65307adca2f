// The ads facade: forwards to the agent chosen by the settings and keeps the
// banner and initialisation flags.
#include "ads/management/AdsManager.h"

#include <algorithm>

#include "ads/AdSettings.h"
#include "ads/EditorAdAgent.h"
#include "ads/MopubVeltraneAdsAgent.h"
#include "engine/gfx/Screen.h"

namespace AdsManagement {

// Routes static calls to one of two agents and holds the little state that belongs to the facade
// itself. Each call reads the setting again through agent(), so there is no cached agent pointer
// to keep valid. Banner calls take a separate path: ShowBanner picks a size, hands OnBannerEvent
// to the agent, and that callback updates the visible flag before it passes the event on to
// subscribers. HideBanner clears the same flag.
bool AdsManager::usesMediationAgent() { return AdSettings::adAgent() == "mediation"; }

IAdAgent& AdsManager::agent() {
    if (usesMediationAgent()) return *MopubVeltraneAdsAgent::singleton();
    return *EditorAdAgent::singleton();
}

float AdsManager::timeSinceLastInterstitial() { return agent().timeSinceLastInterstitial(); }
float AdsManager::timeSinceLastRewardedVideo() { return agent().timeSinceLastRewardedVideo(); }

// Orientation does not matter, because the sides are sorted first. 2048 x 1536 gives 1.33 and
// counts as a tablet; 1920 x 1080 gives 1.78 and does not. A zero or negative side returns false,
// which also avoids the division by zero.
bool AdsManager::isTabletFormat(int width, int height) {
    const float longer = static_cast<float>(std::max(width, height));
    const float shorter = static_cast<float>(std::min(width, height));
    if (shorter <= 0) return false;
    return longer / shorter < 1.4f;
}

bool AdsManager::isTabletFormat() { return isTabletFormat(engine::Screen::width(), engine::Screen::height()); }

bool AdsManager::isInterstitialReady() { return agent().isInterstitialReady(); }
bool AdsManager::isRewardedVideoAvailable() { return agent().isRewardedVideoAvailable(); }

void AdsManager::Initialize() {
    agent().Initialize();
    run().isInitialized = true;
}

// The empty placement id stands for no particular placement.
void AdsManager::ShowInterstitial(InterstitialCallback onEvent) { agent().ShowInterstitial(std::move(onEvent), ""); }
void AdsManager::ShowInterstitial(const std::string& placementId, InterstitialCallback onEvent) {
    agent().ShowInterstitial(std::move(onEvent), placementId);
}
// No placement is ever capped, whatever the id.
bool AdsManager::isInterstitialPlacementCapped(const std::string&) { return false; }

void AdsManager::ShowRewardedVideo(RewardedVideoCallback onEvent) { agent().ShowRewardedVideo(std::move(onEvent), ""); }
void AdsManager::ShowRewardedVideo(const std::string& placementId, RewardedVideoCallback onEvent) {
    agent().ShowRewardedVideo(std::move(onEvent), placementId);
}
bool AdsManager::isRewardedVideoPlacementCapped(const std::string&) { return false; }

void AdsManager::ShowBanner(IAdAgent::BannerPosition position, bool smartBanner) {
    // Returns before agent() is called, so asking for a banner does not create the mediation
    // agent.
    if (usesMediationAgent()) return;  // no banner unit there
    IAdAgent& a = agent();
    if (!a.hasBanners()) return;
    // A smart banner takes precedence over the screen shape; only a plain banner is sized by
    // isTabletFormat().
    const IAdAgent::BannerSize size = smartBanner        ? IAdAgent::BannerSize::SMART_BANNER
                                      : isTabletFormat() ? IAdAgent::BannerSize::TABLET_BANNER
                                                         : IAdAgent::BannerSize::PHONE_BANNER;
    a.ShowBanner(position, size, &AdsManager::OnBannerEvent);
}

void AdsManager::ShowBannerBottom(bool smartBanner) { ShowBanner(IAdAgent::BannerPosition::BOTTOM, smartBanner); }
// The placement id is dropped, so both overloads show the same banner.
void AdsManager::ShowBannerBottom(const std::string&, bool smartBanner) { ShowBannerBottom(smartBanner); }
void AdsManager::ShowBannerTop(bool smartBanner) { ShowBanner(IAdAgent::BannerPosition::TOP, smartBanner); }
void AdsManager::ShowBannerTop(const std::string&, bool smartBanner) { ShowBannerTop(smartBanner); }

void AdsManager::HideBanner() {
    // Cleared with either agent, before the agent type is checked.
    run().haveVisibleBanner = false;
    // The flag is what the game reads; the strip itself goes too, so a hidden
    // banner does not stay on screen.
    if (!usesMediationAgent())
        if (EditorAdAgent* a = EditorAdAgent::existing()) a->HideBanner();
}

void AdsManager::ResetTimer() { agent().ResetTimer(); }

void AdsManager::OnBannerEvent(BannerEvent adEvent) {
    // Only Loaded raises the flag, and it does so before the subscribers run, so they can already
    // read haveVisibleBanner() as true. Other events leave it as it was.
    if (adEvent == BannerEvent::Loaded) run().haveVisibleBanner = true;
    if (onBannerEvent().Count() > 0) onBannerEvent().Invoke(adEvent);
}

}  // namespace AdsManagement

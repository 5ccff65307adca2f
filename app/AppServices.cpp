// The application manager's services, forwarded to its class-wide state.
#include "app/AppServices.h"

#include "app/ApplicationManager.h"
#include "app/RatingPrompt.h"
#include "ui/Localization.h"

namespace Game {

namespace {

// The services exist only inside a live application manager, so its data is
// always there; reaching this without one is a wiring fault worth a clear stop.
ApplicationManager& Manager() {
    // Looked up on every call rather than kept, because the singleton is set in the manager's
    // Awake and cleared in its OnDestroy.
    ApplicationManager* m = ApplicationManager::singleton();
    if (!m) throw MissingServiceError("application manager");
    return *m;
}

}  // namespace

// The manager creates this data in its constructor, so a live manager has it.
GameDatas& AppServices::datas() { return *Manager().m_gameDatas; }
const GameConfig& AppServices::config() const { return Manager().m_gameConfig; }
core::BigInteger& AppServices::xpMax() { return ApplicationManager::xpMax(); }
bool AppServices::isMapPanelOpen() const { return ApplicationManager::isMapPanelOpen(); }
// The accessor returns a reference, so the assignment writes the same flag the getter reads.
void AppServices::isMapPanelOpen(bool open) { ApplicationManager::isMapPanelOpen() = open; }
// Besides the balance, this advances the jackpot gauge, requests a save and raises onCoinsChange;
// RemoveCoins leaves the jackpot alone.
void AppServices::AddCoins(const core::BigInteger& value) { ApplicationManager::AddCoins(value); }
void AppServices::RemoveCoins(const core::BigInteger& value) { ApplicationManager::RemoveCoins(value); }
// Only requests a save: the manager's Update writes it when a one-second countdown ends, and
// further requests meanwhile do not extend it.
void AppServices::SaveGameDatas() { ApplicationManager::SaveGameDatas(); }
bool AppServices::canWatchInterstitial() { return ApplicationManager::canWatchInterstitial(); }
bool AppServices::canWatchRewardedVideo() { return ApplicationManager::canWatchRewardedVideo(); }
bool AppServices::utcInitialized() const { return ApplicationManager::utcInitialized(); }
bool AppServices::canTakeOfflineEarning() const { return ApplicationManager::canTakeOfflineEarning(); }
void AppServices::canTakeOfflineEarning(bool value) { ApplicationManager::canTakeOfflineEarning() = value; }
bool AppServices::oeNeedToBeClaimed() const { return ApplicationManager::oeNeedToBeClaimed(); }
void AppServices::oeNeedToBeClaimed(bool value) { ApplicationManager::oeNeedToBeClaimed() = value; }
// Whole seconds; 0 when no quit was recorded or the clock was set back.
double AppServices::timeSinceLastAppQuit() const {
    return static_cast<double>(ApplicationManager::timeSinceLastAppQuit());
}
// Gives 0 until the UTC bookkeeping has run, which an offline start skips.
double AppServices::GetTimeSinceFirstLaunchHours() const { return ApplicationManager::GetTimeSinceFirstLaunchHours(); }
// Ends the program on desktop but only minimises it on other platforms.
void AppServices::Quit() { ApplicationManager::Quit(); }
std::string AppServices::Words(std::string_view term) const { return UI::Localization::Get(term); }
engine::Event<>& AppServices::onCoinsChange() { return ApplicationManager::onCoinsChange(); }
engine::Event<>& AppServices::onUTCTimeUpdated() { return ApplicationManager::onUTCTimeUpdated(); }
engine::Event<bool>& AppServices::onRewardedVideoAvailabilityChange() {
    return ApplicationManager::onRewardedVideoAvailabilityChange();
}

// The rating calls go to the prompt's own main instance, so they do not pass through Manager() and
// its missing-manager error.
void AppServices::IncrementCustomEvent(int32_t amount) { RatingPrompt::Main().IncrementCustomEvent(amount); }
int32_t AppServices::customEventCount() const { return RatingPrompt::Main().customEventCount(); }
void AppServices::Show() { RatingPrompt::Main().Show(); }

void AppServices::MuteSound() { ApplicationManager::MuteSound(); }
// Restores the master volume only if the player's sound setting is on; otherwise it stays silent.
void AppServices::UnMuteSound() { ApplicationManager::UnMuteSound(); }
// Writable, unlike config(): a change here alters the same settings canWatchInterstitial reads for
// its delays.
AdsSettings& AppServices::adsSettings() { return Manager().m_gameConfig.ads; }

}  // namespace Game

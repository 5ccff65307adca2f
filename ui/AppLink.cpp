// Hook dispatch of AppLink with the local fall-backs.
#include "ui/AppLink.h"

#include <memory>

namespace Game::UI {

namespace {
// Sends the interface's application calls to an optional hook and, where that is empty, falls back
// to the Local record or the shared player data. Hooks and Local sit in function-local statics, so
// they are built on first use and callers need no set-up order. A hook is looked up on each call,
// so wiring one takes effect at once.
AppLink::Hooks& HooksStorage() {
    static AppLink::Hooks h;
    return h;
}
std::unique_ptr<AppLink::Local>& LocalStorage() {
    static std::unique_ptr<AppLink::Local> l = std::make_unique<AppLink::Local>();
    return l;
}
}  // namespace

AppLink::Hooks& AppLink::hooks() { return HooksStorage(); }
AppLink::Local& AppLink::local() { return *LocalStorage(); }

// Replaces the whole Local object, so a reference taken earlier from local(), or from its event,
// is no longer valid.
void AppLink::ResetForTests() {
    HooksStorage() = Hooks{};
    LocalStorage() = std::make_unique<Local>();
}

// Has no hook; a missing configuration counts as disabled.
bool AppLink::enableOfflineEarning() {
    const GameConfig* c = config();
    return c && c->application.enableOfflineEarning;
}

bool AppLink::isInitialized() {
    if (hooks().isInitialized) return hooks().isInitialized();
    return local().isInitialized;
}

void AppLink::AddCoins(const core::BigInteger& value) {
    if (hooks().addCoins) return hooks().addCoins(value);
    // Without player data the amount is dropped, but onCoinsChange is still raised.
    if (GameDatas* d = datas()) d->coins(d->coins() + value);
    onCoinsChange().Invoke();
}

void AppLink::RemoveCoins(const core::BigInteger& value) {
    if (hooks().removeCoins) return hooks().removeCoins(value);
    if (GameDatas* d = datas()) d->coins(d->coins() - value);
    onCoinsChange().Invoke();
}

void AppLink::SaveGameDatas() {
    // There is no local fall-back: without the hook nothing is saved.
    if (hooks().saveGameDatas) hooks().saveGameDatas();
}

bool AppLink::canWatchInterstitial() {
    if (hooks().canWatchInterstitial) return hooks().canWatchInterstitial();
    return local().canWatchInterstitial;
}

bool AppLink::utcInitialized() {
    if (hooks().utcInitialized) return hooks().utcInitialized();
    return local().utcInitialized;
}

bool AppLink::canTakeOfflineEarning() {
    if (hooks().canTakeOfflineEarning) return hooks().canTakeOfflineEarning();
    return local().canTakeOfflineEarning;
}
void AppLink::canTakeOfflineEarning(bool value) {
    // The hook returns a reference, so this assignment writes the application's own flag, the same
    // one the getter reads.
    if (hooks().canTakeOfflineEarning) hooks().canTakeOfflineEarning() = value;
    else local().canTakeOfflineEarning = value;
}

bool AppLink::oeNeedToBeClaimed() {
    if (hooks().oeNeedToBeClaimed) return hooks().oeNeedToBeClaimed();
    return local().oeNeedToBeClaimed;
}
void AppLink::oeNeedToBeClaimed(bool value) {
    if (hooks().oeNeedToBeClaimed) hooks().oeNeedToBeClaimed() = value;
    else local().oeNeedToBeClaimed = value;
}

double AppLink::timeSinceLastAppQuit() {
    if (hooks().timeSinceLastAppQuit) return hooks().timeSinceLastAppQuit();
    return local().timeSinceLastAppQuit;
}

double AppLink::GetTimeSinceFirstLaunchHours() {
    if (hooks().hoursSinceFirstLaunch) return hooks().hoursSinceFirstLaunch();
    return local().hoursSinceFirstLaunch;
}

void AppLink::SetCurrentSceneManager(Scene::ASceneManager* manager) {
    if (hooks().setCurrentSceneManager) return hooks().setCurrentSceneManager(manager);
    local().currentSceneManager = manager;
}

void AppLink::Quit() {
    if (hooks().quit) return hooks().quit();
    // The fall-back only counts the request, and the run goes on.
    ++local().quitCount;
}

void AppLink::ShowRatingPrompt() {
    if (hooks().showRatingPrompt) return hooks().showRatingPrompt();
    ++local().ratingPromptShown;
}

// Subscribers stay on the event returned at that moment; those who subscribed before the hook was
// wired remain on the local one.
engine::Event<>& AppLink::onUTCTimeUpdated() {
    if (hooks().onUTCTimeUpdated) return hooks().onUTCTimeUpdated();
    return local().onUTCTimeUpdated;
}

}  // namespace Game::UI

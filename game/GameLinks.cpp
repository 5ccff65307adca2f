// Hook dispatch of GameLinks with the local fall-backs.
#include "game/GameLinks.h"

#include <memory>

#include "engine/core/Log.h"

namespace Game {

namespace {
// A static inside the function is built on first use, so hooks can be wired from other static
// initialisers without depending on their order.
GameLinks::Hooks& HooksStorage() {
    static GameLinks::Hooks h;
    return h;
}
std::unique_ptr<GameLinks::Local>& LocalStorage() {
    static std::unique_ptr<GameLinks::Local> l = std::make_unique<GameLinks::Local>();
    return l;
}
}  // namespace

GameLinks::Hooks& GameLinks::hooks() { return HooksStorage(); }
GameLinks::Local& GameLinks::local() { return *LocalStorage(); }

// Destroys the old Local, so references taken earlier from local() or from the event getters'
// fall-backs must be fetched again.
void GameLinks::ResetForTests() {
    HooksStorage() = Hooks{};
    LocalStorage() = std::make_unique<Local>();
}

// A hook that is set has the last word: when it returns null, the caller gets null and not the
// local value. The other getters choose in the same way.
GameDatas* GameLinks::datas() {
    if (hooks().datas) return hooks().datas();
    return local().datas;
}

const GameConfig* GameLinks::config() {
    if (hooks().config) return hooks().config();
    return local().config;
}

// Works without a configuration, so callers can read settings without a null check; the defaults
// live until the program ends.
const GameSettings& GameLinks::game() {
    static const GameSettings defaults;
    const GameConfig* c = config();
    return c ? c->game : defaults;
}

// Hands out a reference, so an assignment by the caller changes the threshold in the hook's owner
// or in Local.
core::BigInteger& GameLinks::xpMax() {
    if (hooks().xpMax) return hooks().xpMax();
    return local().xpMax;
}

bool GameLinks::isMapPanelOpen() {
    if (hooks().isMapPanelOpen) return hooks().isMapPanelOpen();
    return local().isMapPanelOpen;
}

bool GameLinks::canWatchRewardedVideo() {
    if (hooks().canWatchRewardedVideo) return hooks().canWatchRewardedVideo();
    return local().canWatchRewardedVideo;
}

// The choice is made at the time of the call. A subscription made before the hook is wired stays
// on the local event and does not hear the hooked one, so wiring has to come first; this holds for
// the other event getters too.
engine::Event<bool>& GameLinks::onRewardedVideoAvailabilityChange() {
    if (hooks().onRewardedVideoAvailabilityChange) return hooks().onRewardedVideoAvailabilityChange();
    return local().onRewardedVideoAvailabilityChange;
}

engine::Event<>& GameLinks::onCoinsChange() {
    if (hooks().onCoinsChange) return hooks().onCoinsChange();
    return local().onCoinsChange;
}

bool GameLinks::isPopupOpen() {
    if (hooks().isPopupOpen) return hooks().isPopupOpen();
    return local().isPopupOpen;
}

engine::Event<engine::Component*>& GameLinks::popupOpened() {
    if (hooks().popupOpened) return hooks().popupOpened();
    return local().popupOpened;
}

engine::Event<engine::Component*>& GameLinks::popupClosed() {
    if (hooks().popupClosed) return hooks().popupClosed();
    return local().popupClosed;
}

void GameLinks::NewDesignEvent(const std::string& name, const DesignParams& params, bool engineAnalytics, bool social,
                               bool attribution, bool analyticsService) {
    if (hooks().newDesignEvent) {
        hooks().newDesignEvent(name, params, engineAnalytics, social, attribution, analyticsService);
        return;
    }
    // The local record keeps the name and parameters but not the four target flags.
    local().designEvents.emplace_back(name, params);
}

void GameLinks::RatingPromptIncrement(int32_t amount) {
    if (hooks().ratingPromptIncrement) {
        hooks().ratingPromptIncrement(amount);
        return;
    }
    local().ratingPromptCount += amount;
}

// Reading and incrementing have separate hooks, which belong together: with only one set,
// increments and reads would use different counters.
int32_t GameLinks::RatingPromptCount() {
    if (hooks().ratingPromptCount) return hooks().ratingPromptCount();
    return local().ratingPromptCount;
}

}  // namespace Game

// What the layers below the application shell need from the layers above
// them, as narrow interfaces. The application owns the implementations and
// hands a `Services` to every component that needs one when it is built, so
// a lower layer never names a higher one and never reaches it through a
// process-wide table. A service nobody provided is an error naming it, never
// a quiet stand-in value: a button wired to nothing must not look like one
// that works.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BigInteger.h"
#include "engine/core/Events.h"

namespace engine {
class Component;
}

namespace Game {

class GameDatas;
class GameConfig;

// The application-wide state and operations: player data, configuration,
// coins, ad gates, UTC bookkeeping, offline-earning flags, saving, quitting.
class IApplication {
public:
    virtual ~IApplication() = default;

    virtual GameDatas& datas() = 0;
    virtual const GameConfig& config() const = 0;
    // Experience needed for the next level; the game manager keeps it current.
    virtual core::BigInteger& xpMax() = 0;

    virtual bool isMapPanelOpen() const = 0;
    virtual void isMapPanelOpen(bool open) = 0;

    // Coins += value, then the jackpot gauge, a save request and onCoinsChange.
    virtual void AddCoins(const core::BigInteger& value) = 0;
    virtual void RemoveCoins(const core::BigInteger& value) = 0;
    // Debounced save request.
    virtual void SaveGameDatas() = 0;

    virtual bool canWatchInterstitial() = 0;
    virtual bool canWatchRewardedVideo() = 0;

    virtual bool utcInitialized() const = 0;
    virtual bool canTakeOfflineEarning() const = 0;
    virtual void canTakeOfflineEarning(bool value) = 0;
    virtual bool oeNeedToBeClaimed() const = 0;
    virtual void oeNeedToBeClaimed(bool value) = 0;
    // Seconds between the last recorded quit and the last launch or resume.
    virtual double timeSinceLastAppQuit() const = 0;
    virtual double GetTimeSinceFirstLaunchHours() const = 0;

    virtual void Quit() = 0;

    // A term of the localization tables in the player's language (the
    // simulation's own words on screen, such as the fever's).
    virtual std::string Words(std::string_view term) const = 0;

    virtual engine::Event<>& onCoinsChange() = 0;
    virtual engine::Event<>& onUTCTimeUpdated() = 0;
    virtual engine::Event<bool>& onRewardedVideoAvailabilityChange() = 0;
};

// Analytics design events with their four target flags (engine analytics,
// social analytics, attribution, analytics service).
class IAnalytics {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    virtual ~IAnalytics() = default;
    virtual void NewDesignEvent(const std::string& name, const Params& params, bool engineAnalytics, bool social,
                                bool attribution, bool analyticsService) = 0;

    // The (name, four flags) form.
    void NewDesignEvent(const std::string& name, bool engineAnalytics, bool social, bool attribution,
                        bool analyticsService) {
        NewDesignEvent(name, Params{}, engineAnalytics, social, attribution, analyticsService);
    }
    // The (name, value name, value, social, analytics service) form.
    void NewDesignEvent(const std::string& name, const std::string& valueName, const std::string& value, bool social,
                        bool analyticsService) {
        NewDesignEvent(name, Params{{valueName, value}}, false, social, false, analyticsService);
    }
};

// The rating prompt: its custom event counter and its dialog, which applies
// its own pacing.
class IRatingPrompt {
public:
    virtual ~IRatingPrompt() = default;
    virtual void IncrementCustomEvent(int32_t amount) = 0;
    virtual int32_t customEventCount() const = 0;
    virtual void Show() = 0;
};

// Whether a popup covers the scene, and when one opens or closes.
class IPopupState {
public:
    virtual ~IPopupState() = default;
    virtual bool IsSomePopupOpened() const = 0;
    virtual engine::Event<engine::Component*>& popupOpened() = 0;
    virtual engine::Event<engine::Component*>& popupClosed() = 0;
};

// Thrown when a component asks for a service its builder did not provide.
class MissingServiceError : public std::logic_error {
public:
    explicit MissingServiceError(std::string_view name) : std::logic_error("missing service: " + std::string(name)) {}
};

struct Services {
    IApplication* app = nullptr;
    IAnalytics* analytics = nullptr;
    IRatingPrompt* ratingPrompt = nullptr;
    IPopupState* popups = nullptr;

    enum class Kind { App, Analytics, RatingPrompt, Popups };

    IApplication& App() const { return Need(app, "application"); }
    IAnalytics& Analytics() const { return Need(analytics, "analytics"); }
    IRatingPrompt& RatingPrompt() const { return Need(ratingPrompt, "rating prompt"); }
    IPopupState& Popups() const { return Need(popups, "popup state"); }

    // Shortcuts for what almost every component reads.
    GameDatas& datas() const { return App().datas(); }
    const GameConfig& config() const { return App().config(); }

    // Throws MissingServiceError naming the first of `kinds` left empty; the
    // scene builders call it so a gap shows at start, not at the first tap.
    void Require(std::initializer_list<Kind> kinds) const {
        for (Kind k : kinds) {
            switch (k) {
                case Kind::App: App(); break;
                case Kind::Analytics: Analytics(); break;
                case Kind::RatingPrompt: RatingPrompt(); break;
                case Kind::Popups: Popups(); break;
            }
        }
    }
    void RequireAll() const { Require({Kind::App, Kind::Analytics, Kind::RatingPrompt, Kind::Popups}); }

private:
    template <typename T>
    static T& Need(T* p, std::string_view name) {
        if (!p) throw MissingServiceError(name);
        return *p;
    }
};

}  // namespace Game

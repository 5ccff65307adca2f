// `StandaloneServices`: the services of a run without the application
// manager: the designer tools, the benchmarks and the tests play the main
// scene's world against a configuration and player data they own. Coins
// move without a jackpot gauge or a save, ads are never available, design
// events and rating-prompt counts are kept in memory for the caller to read,
// and no popup covers the road unless the caller says so.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/BigInteger.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/Events.h"
#include "ui/Localization.h"

namespace scenes {

class StandaloneServices : public Game::IApplication,
                           public Game::IAnalytics,
                           public Game::IRatingPrompt,
                           public Game::IPopupState {
public:
    StandaloneServices(Game::GameDatas& datas, const Game::GameConfig& config) : m_datas(&datas), m_config(&config) {}

    Game::Services services() { return Game::Services{this, this, this, this}; }

    // ---- What the caller may set or read ----
    bool mapPanelOpen = false;
    bool rewardedVideoAvailable = false;
    bool interstitialAvailable = false;
    bool popupOpen = false;
    bool utcReady = false;
    bool canTakeOffline = true;
    bool offlineToClaim = false;
    double secondsSinceQuit = 0;
    double hoursSinceFirstLaunch = 0;
    int32_t saveRequests = 0;
    int32_t quits = 0;
    int32_t ratingShows = 0;
    int32_t ratingCount = 0;
    struct DesignEvent {
        std::string name;
        Params params;
        bool engineAnalytics, social, attribution, analyticsService;
    };
    std::vector<DesignEvent> designEvents;

    // IApplication
    Game::GameDatas& datas() override { return *m_datas; }
    const Game::GameConfig& config() const override { return *m_config; }
    core::BigInteger& xpMax() override { return m_xpMax; }
    bool isMapPanelOpen() const override { return mapPanelOpen; }
    void isMapPanelOpen(bool open) override { mapPanelOpen = open; }
    void AddCoins(const core::BigInteger& value) override {
        m_datas->coins(m_datas->coins() + value);
        m_onCoinsChange.Invoke();
    }
    void RemoveCoins(const core::BigInteger& value) override {
        m_datas->coins(m_datas->coins() - value);
        m_onCoinsChange.Invoke();
    }
    void SaveGameDatas() override { ++saveRequests; }
    bool canWatchInterstitial() override { return interstitialAvailable; }
    bool canWatchRewardedVideo() override { return rewardedVideoAvailable; }
    bool utcInitialized() const override { return utcReady; }
    bool canTakeOfflineEarning() const override { return canTakeOffline; }
    void canTakeOfflineEarning(bool value) override { canTakeOffline = value; }
    bool oeNeedToBeClaimed() const override { return offlineToClaim; }
    void oeNeedToBeClaimed(bool value) override { offlineToClaim = value; }
    double timeSinceLastAppQuit() const override { return secondsSinceQuit; }
    double GetTimeSinceFirstLaunchHours() const override { return hoursSinceFirstLaunch; }
    void Quit() override { ++quits; }
    // The tables load on first need: simulate and tests may run without the
    // interface, which loads them otherwise.
    std::string Words(std::string_view term) const override {
        if (!Game::UI::Localization::loaded()) Game::UI::Localization::Load();
        return Game::UI::Localization::Get(term);
    }
    engine::Event<>& onCoinsChange() override { return m_onCoinsChange; }
    engine::Event<>& onUTCTimeUpdated() override { return m_onUTCTimeUpdated; }
    engine::Event<bool>& onRewardedVideoAvailabilityChange() override { return m_onAvailability; }

    // IAnalytics
    using Game::IAnalytics::NewDesignEvent;
    void NewDesignEvent(const std::string& name, const Params& params, bool engineAnalytics, bool social,
                        bool attribution, bool analyticsService) override {
        designEvents.push_back({name, params, engineAnalytics, social, attribution, analyticsService});
    }

    // IRatingPrompt
    void IncrementCustomEvent(int32_t amount) override { ratingCount += amount; }
    int32_t customEventCount() const override { return ratingCount; }
    void Show() override { ++ratingShows; }

    // IPopupState
    bool IsSomePopupOpened() const override { return popupOpen; }
    engine::Event<engine::Component*>& popupOpened() override { return m_popupOpened; }
    engine::Event<engine::Component*>& popupClosed() override { return m_popupClosed; }

private:
    Game::GameDatas* m_datas;
    const Game::GameConfig* m_config;
    core::BigInteger m_xpMax;
    engine::Event<> m_onCoinsChange, m_onUTCTimeUpdated;
    engine::Event<bool> m_onAvailability;
    engine::Event<engine::Component*> m_popupOpened, m_popupClosed;
};

}  // namespace scenes

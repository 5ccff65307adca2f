// `AppServices`: the application manager's state and operations offered to
// the layers below it (simulation, ads, interface) as the interfaces those
// layers declare. Owned by the application manager; every call goes to the
// manager's state in the current run, so the services and the manager never differ.
#pragma once

#include "ads/AdsManager.h"
#include "data/Services.h"
#include "sdk/AnalyticsSink.h"

namespace Game {

class AppServices : public IApplication, public IRatingPrompt, public AdsManager::IHost {
public:
    // IApplication
    GameDatas& datas() override;
    const GameConfig& config() const override;
    core::BigInteger& xpMax() override;
    bool isMapPanelOpen() const override;
    void isMapPanelOpen(bool open) override;
    void AddCoins(const core::BigInteger& value) override;
    void RemoveCoins(const core::BigInteger& value) override;
    void SaveGameDatas() override;
    bool canWatchInterstitial() override;
    bool canWatchRewardedVideo() override;
    bool utcInitialized() const override;
    bool canTakeOfflineEarning() const override;
    void canTakeOfflineEarning(bool value) override;
    bool oeNeedToBeClaimed() const override;
    void oeNeedToBeClaimed(bool value) override;
    double timeSinceLastAppQuit() const override;
    double GetTimeSinceFirstLaunchHours() const override;
    void Quit() override;
    std::string Words(std::string_view term) const override;
    engine::Event<>& onCoinsChange() override;
    engine::Event<>& onUTCTimeUpdated() override;
    engine::Event<bool>& onRewardedVideoAvailabilityChange() override;

    // IRatingPrompt
    void IncrementCustomEvent(int32_t amount) override;
    int32_t customEventCount() const override;
    void Show() override;

    // AdsManager::IHost
    void MuteSound() override;
    void UnMuteSound() override;
    AdsSettings& adsSettings() override;

    // The application-wide services; a scene adds its own popup state.
    Services services(IPopupState* popups = nullptr) { return Services{this, &m_analytics, this, popups}; }

private:
    SDKBundle::AnalyticsSink m_analytics;
};

}  // namespace Game

// `HeadlessPanel` stands in for the main panel's simulation duties when the
// main scene's world runs without its interface: framing the selected
// station, placing the queue labels, relaying upgrades and station changes,
// and buying, collecting and claiming as a player would.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BigInteger.h"
#include "data/Services.h"
#include "data/UpgradeType.h"
#include "engine/core/Component.h"
#include "game/IMainPanel.h"

namespace scenes {

class HeadlessPanel : public engine::Component, public Game::IMainPanel {
public:
    explicit HeadlessPanel(Game::Services services) : m_services(services) {}

    // Highest level of each upgrade the player may buy (vehicle kinds come
    // from the templates; lanes are capped by `maxLanes`).
    static int32_t MaxUpgradeLevel(Game::UpgradeType type, int32_t maxLanes);

    int32_t levelUps = 0;
    int32_t upgradesBought = 0;

    // The interface's framing of the selected station: camera, queue labels,
    // lanes and upgrades applied.
    void FarmFocus();
    // Buys one level of `type` on the selected station if the coins allow.
    bool BuyUpgrade(Game::UpgradeType type);
    core::BigInteger UpgradeCost(Game::UpgradeType type) const;
    // Unlocks the next station if the level and coins allow, and moves there.
    bool UnlockNextFarm();
    void SelectFarm(int32_t index);
    // Moves the pending coins into the coins, as a plain collect does.
    void Collect();

    // One pack reward collected by ClaimMissions.
    struct PackClaim {
        int32_t pack = 0;  // number of the pack, from 1
        core::BigInteger missionRewards;
        core::BigInteger packReward;
    };
    // Claims every completed mission and then the pack reward, as a player
    // in the missions popup does. The rewards are reported, not credited, so
    // the economy of a run stays the one of the game without missions.
    std::vector<PackClaim> ClaimMissions();
    int32_t packsCompleted = 0;
    // Mission rewards claimed in the pack in progress.
    core::BigInteger pendingMissionRewards;

    void UpdatePendingCoinsDisplay() override {}
    void UpdateLevel() override { ++levelUps; }
    void BoosterEnded(Game::Boosters::BoosterType) override {}
    void DisplayLimitedBooster() override {}

    void Start() override;
    void LateUpdate() override;

private:
    void PlaceQueueLabels();

    Game::Services m_services;
};

}  // namespace scenes

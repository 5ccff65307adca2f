// The scripted player of `tollway simulate`: it plays the real main scene
// through what a finger reaches and nothing else (the click path of the
// buttons and popups it presses, the tap handler of the booths and of the
// VIP limousines), following a policy, and counts what happened for the
// timeline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/BigInteger.h"
#include "data/UpgradeType.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::Scene::MainScene::UI {
class UpgradeButton;
class Strip;
class MainPanel;
}  // namespace Game::Scene::MainScene::UI
namespace Game::UI {
class BoosterButton;
}

namespace tools::sim {

enum class UpgradePick { Cheapest, RoundRobin, None };

struct Policy {
    std::string name = "player";
    double tapRate = 3;        // taps per second on the booths
    double collectEvery = 20;  // seconds between collects (0: never)
    UpgradePick upgrade = UpgradePick::Cheapest;
    // Upgrades bought first whenever affordable, in this order.
    std::vector<Game::UpgradeType> prefer;
    int maxLanes = 6;
    bool unlock = true;  // buys and travels to the next station
    // Offers (each a rewarded video, except the jackpot spin and the claims).
    bool tripleCollect = true;
    bool jackpot = true;
    bool boosters = true;
    bool limited = true;
    bool vip = true;
    bool strip = true;
    bool upgradeVideos = true;
    bool missions = true;
    // Reads the missions popup and acts on it before anything else: travels
    // to the station a mission names, buys and saves for what it asks, takes
    // the booster, VIP, strip, x3 or jackpot it counts.
    bool pursueMissions = true;
    double offerEvery = 120;  // seconds between two offers taken at most

    // The named policies; nullopt for an unknown name.
    static std::optional<Policy> Named(const std::string& name);
    static const char* Names();
    // Turns the offers named in a comma list on and the others off ("all",
    // "none" too); false with the unknown word in `bad`.
    bool SetOffers(const std::string& list, std::string* bad);
};

struct Counters {
    int64_t taps = 0;
    int32_t upgradesBought = 0;
    int32_t fevers = 0;
    int32_t boostersTaken = 0;
    int32_t vipTaken = 0;
    int32_t stripVideos = 0;
    int32_t jackpots = 0;
    int32_t packsCompleted = 0;
    int32_t videosWatched = 0;
    int32_t interstitials = 0;
    int32_t collects = 0;
};

struct Milestone {
    std::string kind;   // "level", "station" or "pack"
    int32_t index = 0;  // the level reached, the station's number, the pack's number
    double time = 0;
    int32_t level = 0;
    int32_t stations = 0;
    core::BigInteger income;
    core::BigInteger coins;
};

class Player {
public:
    explicit Player(Policy policy);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // False when the main scene's interface is not there.
    bool Attach();
    // Called once per frame before the engine steps.
    void Step(double time, float dt);

    Counters counters;
    std::vector<Milestone> milestones;

private:
    void Tap();
    void Decide(double time);
    void DecideAction(double time);
    bool HandlePopup();
    bool HandleMap();
    bool Collect(double time);
    bool ClaimMissions();
    bool TravelToNextStation();
    bool TakeOffers(double time);
    bool PursueMissions();
    bool TravelTo(int32_t farm);
    bool TakeBooster(int type, Game::Scene::MainScene::UI::MainPanel& panel);
    void ReadMissions();
    bool TakeOffer(int kind, Game::Scene::MainScene::UI::MainPanel& panel);
    bool BuyUpgrades();
    void Observe(double time);
    void Mark(const char* kind, int32_t index, double time);

    Policy m_policy;
    double m_tapDebt = 0;
    double m_nextDecision = 0;
    double m_lastCollect = 0;
    double m_nextVipLook = 0;
    size_t m_nextLane = 0;
    int m_roundRobin = 0;
    bool m_interstitialUp = false;
    bool m_videoUp = false;
    double m_adWatchUntil = 0;
    double m_adSince = 0;  // when the ad on screen came up
    double m_nextOffer = 0;
    int m_offerTurn = 0;
    // The station the map is opened for (-1: none, back to the road).
    int32_t m_mapTarget = -1;
    // What the current missions ask for, read at each decision.
    struct Wants {
        int32_t upgradeFarm = -1;
        Game::UpgradeType upgradeType = Game::UpgradeType::UnlockedVehicle;
        bool station = false;
        const void* pile = nullptr;  // the "between two collects" mission
        float pileTarget = 0;
        bool booster[3] = {};
        bool vip = false, strip = false, tripled = false, jackpot = false;
    } m_wants;
    // Coins are kept for what a mission asks (an upgrade or a station
    // within reach) instead of spent on the usual upgrades.
    bool m_saving = false;
    int32_t m_lastLevel = 0;
    int32_t m_lastStations = 0;
    int32_t m_lastPack = 0;
    engine::SubscriptionBag m_subscriptions;
    std::vector<engine::Ref<Game::Scene::MainScene::UI::UpgradeButton>> m_rows;
    std::vector<engine::Ref<Game::UI::BoosterButton>> m_boosterButtons;
    engine::Ref<Game::Scene::MainScene::UI::Strip> m_strip;
    double m_nextOfferLook = 0;
};

}  // namespace tools::sim

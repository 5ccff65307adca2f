// The pack the player is working on. It holds the table's pack at the saved
// pack number, assigns its missions, writes their progress into the player
// data after every change, counts the rewards waiting to be claimed and moves
// on to the next pack when the pack reward is collected.
#pragma once

#include <array>
#include <cstdint>

#include "data/Services.h"
#include "engine/core/Events.h"
#include "game/IMainPanel.h"
#include "missions/MissionPack.h"
#include "missions/MissionsTable.h"

namespace Game {
class GameDatas;
}

namespace Game::Missions {

class CurrentMissionPack : public MissionPack, public Game::IMissionPack {
public:
    CurrentMissionPack() = default;
    ~CurrentMissionPack() override = default;

    engine::Ref<MissionsTable> m_missionsTable;

    // All three missions of the pack are claimed.
    engine::Event<CurrentMissionPack*> onCompleted;
    // A pack was loaded or assigned.
    engine::Event<CurrentMissionPack*> onAssigned;
    // The number of rewards waiting to be claimed changed (or may have).
    engine::Event<int32_t>& onClaimUpdate() override { return m_onClaimUpdate; }

    // Index of the current pack in the table, kept in the player data.
    // Writing it starts a fresh saved pack state with that index.
    int32_t packNumber() const;
    void packNumber(int32_t value);

    // A pack is in progress (false before loading and after the last pack).
    bool active() const;
    // Every pack of the table was claimed: no mission is left to play.
    bool finished() const;

    // The application services the pack saves and reports through.
    void Bind(const Services& services) { m_services = services; }

    void Load() override;
    void Discard() override;
    void Assign(MissionPack* newPack);
    void NextMission();
    void Claim();
    bool CheckCompleted(bool notify);
    void UpdateClaim();
    // Writes the missions' state into the player data and asks for a save:
    // at once when `now` or when a completion or claim changed, otherwise
    // through the application's debounced save.
    enum class SaveNow { No, Yes };
    void SaveMissions();
    void SaveMissions(SaveNow now);

    void Mission_OnCompleted(Mission* mission);
    void Mission_OnUpdated(Mission* mission);
    void Mission_OnClaimed(Mission* mission);

private:
    void Subscribe(int32_t index, Mission* mission);
    void Unsubscribe(int32_t index);
    Game::GameDatas& Datas() const;
    int32_t ClaimCount();

    Services m_services;
    engine::Event<int32_t> m_onClaimUpdate;
    bool m_raisingClaimCount = false;
    bool m_claimCountStale = false;
    std::array<std::array<engine::Subscription, 3>, kMissionCount> m_subscriptions;
};

}  // namespace Game::Missions

// The missions table as the content defines it ("missions/missions.json" in
// the content folder): every mission, every pack in playing order, the table
// and the current pack, all owned here for the whole run.
//
// File layout:
//   { "missions": [ { "name": "pay_25", "type": "Basic", "description": "...",
//                     "targetValue": 25, "updateType": "Add",
//                     "completionType": "Superior", "coinGain": 150,
//                     "gameEvent": "VehiclePayEvent", "scopeEndEvent": "...",
//                     "upgradeType": "TollTier", "farmIndex": 0, "log": false } ],
//     "packs":    [ { "missions": ["pay_25", "level_3", "toll_0_3"], "coinGain": 400 } ] }
// "type" is Basic, Level, Upgrade or City; "upgradeType" and "farmIndex"
// belong to Upgrade missions only; "scopeEndEvent" and "log" are optional.
// A bad table is refused as a whole with an error naming the file and field.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "missions/CurrentMissionPack.h"
#include "missions/Mission.h"
#include "missions/MissionEvents.h"
#include "missions/MissionPack.h"
#include "missions/MissionsTable.h"

namespace Game::Missions {

class MissionsContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MissionsContent {
public:
    static constexpr std::string_view kFileName = "missions/missions.json";

    // Throw MissionsContentError ("<source>: <field>: <problem>").
    static std::unique_ptr<MissionsContent> FromJson(const nlohmann::json& table, const std::string& source,
                                                     MissionEvents& events);
    static std::unique_ptr<MissionsContent> FromFile(const std::string& path, MissionEvents& events);

    // The game's own table, read once per game run (core::RunState) from the
    // content folder; it lives for the rest of the run (a second call keeps it). A missing or bad file is
    // logged and leaves the game without missions (false).
    static bool LoadShared(MissionEvents& events = MissionEvents::Shared());
    static MissionsContent* shared();
    // The current pack of the shared table, for the main scene; none when no
    // table is loaded.
    static CurrentMissionPack* sharedCurrentPack();

    // Hands the application services to every mission and the current pack.
    void Bind(const Services& services);

    const std::vector<std::unique_ptr<Mission>>& missions() const { return m_missions; }
    const std::vector<std::unique_ptr<MissionPack>>& packs() const { return m_packs; }
    Mission* FindMission(std::string_view name) const;
    MissionsTable& table() { return m_table; }
    CurrentMissionPack& currentPack() { return m_currentPack; }

private:
    MissionsContent() = default;

    // Declared first so they are destroyed last: packs and the current pack
    // refer to them.
    std::vector<std::unique_ptr<Mission>> m_missions;
    std::vector<std::unique_ptr<MissionPack>> m_packs;
    MissionsTable m_table;
    CurrentMissionPack m_currentPack;
};

}  // namespace Game::Missions

// The player save's record definitions. Member order is the file's order and
// must follow the classes' declaration order.
#include "data/save/SaveSchemas.h"

namespace Game {

namespace {

using nrbf::FieldType;

// Builds the description of the player save that readers of the schema share: four record types,
// each a list of field names and types. Records refer to one another by the name constants, not by
// pointer, so the root can mention a record that is defined further down. SavedDatas is the root;
// it holds Farm and MissionPackData, and MissionPackData holds MissionData. PlayerSave runs the
// builder and hands out the one result.
nrbf::Schema BuildPlayerSave() {
    // One list type serves five fields in two records, so changing it here changes the root's and
    // the farm's lists together.
    const FieldType intList = FieldType::List(FieldType::Int32());
    // The field names are plain strings that the compiler can't check against the class: a
    // renamed, moved or dropped entry still builds, and only the schema changes.
    nrbf::RecordSchema saved{std::string(SaveSchemas::kSavedDatas),
                             {},
                             false,
                             {
                                 {"lastApplicationLaunchTime", FieldType::UInt32()},
                                 {"consecutiveDaysLaunches", FieldType::UInt32()},
                                 {"lastApplicationQuitTime", FieldType::UInt32()},
                                 {"firstApplicationLaunchTime", FieldType::UInt32()},
                                 {"sessionCount", FieldType::UInt32()},
                                 {"lifetimeCollect", FieldType::UInt32()},
                                 {"lifetimeRewardedShown", FieldType::UInt32()},
                                 {"GDPRConsent", FieldType::Bool()},
                                 {"rateboxShown", FieldType::Int32()},
                                 {"coins", FieldType::Money()},
                                 {"pendingCoins", FieldType::Money()},
                                 {"wool", FieldType::Money()},
                                 {"xp", FieldType::Money()},
                                 {"nextJacpot", FieldType::Money()},
                                 {"currentMissionPack", FieldType::Record(std::string(SaveSchemas::kMissionPackData))},
                                 {"jackpotProgress", FieldType::Float()},
                                 {"level", FieldType::Int32()},
                                 {"stage", FieldType::Int32()},
                                 {"world", FieldType::Int32()},
                                 {"upgradeNumberSinceRV", FieldType::Int32()},
                                 {"distance", FieldType::Float()},
                                 {"moneyMultiplierExtended", FieldType::Bool()},
                                 {"isFirstJackpot", FieldType::Bool()},
                                 {"selectedFarm", FieldType::Int32()},
                                 {"unlockedFarms", intList},
                                 {"unlockedLanes", intList},
                                 {"haveCompleteTutorial", FieldType::Bool()},
                                 {"haveCompleteMapScroll", FieldType::Bool()},
                                 {"upgrades", intList},
                                 {"bonusesTimers", FieldType::List(FieldType::Float())},
                                 {"moneyMultiplierRemainingTime", FieldType::Float()},
                                 {"Farms", FieldType::List(FieldType::Record(std::string(SaveSchemas::kFarm)))},
                                 {"rvCount48sent", FieldType::Bool()},
                                 {"rvCount72sent", FieldType::Bool()},
                             }};
    // unlockedLanes and upgrades also exist in the root record. They are separate fields there, so
    // an edit to one record doesn't carry over to the other.
    nrbf::RecordSchema farm{std::string(SaveSchemas::kFarm),
                            {},
                            false,
                            {
                                {"unlockedLanes", intList},
                                {"upgrades", intList},
                                {"nextFarmShown", FieldType::Bool()},
                            }};
    // missions is an Array, while the other collections are Lists. The two are different shapes in
    // the file, since a List is an object that wraps its array, so they can't be swapped.
    nrbf::RecordSchema pack{
        std::string(SaveSchemas::kMissionPackData),
        {},
        false,
        {
            {"index", FieldType::Int32()},
            {"missions", FieldType::Array(FieldType::Record(std::string(SaveSchemas::kMissionData)))},
        }};
    // A leaf record: its three fields are primitives, so it refers to no other record.
    nrbf::RecordSchema mission{std::string(SaveSchemas::kMissionData),
                               {},
                               false,
                               {
                                   {"value", FieldType::Float()},
                                   {"completed", FieldType::Bool()},
                                   {"claimed", FieldType::Bool()},
                               }};
    // Each record named by a Record field above has its definition in this list; a new nested type
    // has to be added here too.
    return nrbf::Schema({saved, farm, pack, mission});
}

}  // namespace

const nrbf::Schema& SaveSchemas::PlayerSave() {
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // reference. The language makes the first call initialise it once even when threads race.
    static const nrbf::Schema schema = BuildPlayerSave();
    return schema;
}

}  // namespace Game

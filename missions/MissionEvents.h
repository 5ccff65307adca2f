// The game-event assets missions may count, by name. The parts that raise the
// events hand their assets in (Register); an event no one handed in before
// the missions table loads gets an asset of its own here, which the raising
// part then takes with Get. Either way missions and raisers share one object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEvent.h"

namespace Game::Missions {

class MissionEvents {
public:
    // The events the game raises, as the missions table names them.
    static const std::vector<std::string>& KnownEventNames();
    static bool IsKnownEvent(std::string_view name);

    // The registry of the current game run (the main scene registers into it).
    static MissionEvents& Shared();

    // Hands in a raiser's asset under its own name. Refused (false, logged)
    // for an unknown name, or when another asset already holds the name.
    bool Register(Events::GameEvent* event);
    // The asset under that name: the registered one, else one owned here.
    // Unknown names give none.
    Events::GameEvent* Get(std::string_view name);
    // The asset under that name if there is one, without creating it.
    Events::GameEvent* Find(std::string_view name) const;

    void Clear();

private:
    std::map<std::string, engine::Ref<Events::GameEvent>, std::less<>> m_events;
    std::vector<std::unique_ptr<Events::GameEvent>> m_owned;
};

// The names of the events, for the code that raises them.
namespace EventNames {
inline constexpr const char* kLevelUp = "LevelUpEvent";
inline constexpr const char* kUpgrade = "UpgradeEvent";
inline constexpr const char* kCity = "CityEvent";
inline constexpr const char* kVehiclePay = "VehiclePayEvent";
inline constexpr const char* kAliens = "AliensEvent";
inline constexpr const char* kGolden = "GoldenEvent";
inline constexpr const char* kBulldozer = "BulldozerEvent";
inline constexpr const char* kVip = "VipEvent";
inline constexpr const char* kStrip = "StripEvent";
inline constexpr const char* kCollect = "CollectEvent";
inline constexpr const char* kJackpot = "JackpotEvent";
inline constexpr const char* kRewardedCollect = "RVCollectEvent";
}  // namespace EventNames

}  // namespace Game::Missions

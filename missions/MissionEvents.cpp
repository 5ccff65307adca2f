// The registry of the game-event assets missions count.
#include "missions/MissionEvents.h"

#include <algorithm>

#include "core/RunState.h"
#include "engine/core/Log.h"

namespace Game::Missions {

// Keeps one live event object per known name, so that raisers and missions meet on the same one.
// Register and Get both fill m_events, and whichever comes first for a name decides its object.
// The map holds only weak handles; m_owned keeps alive the events that Get creates.
const std::vector<std::string>& MissionEvents::KnownEventNames() {
    static const std::vector<std::string> names = {
        EventNames::kLevelUp, EventNames::kUpgrade, EventNames::kCity,      EventNames::kVehiclePay,
        EventNames::kAliens,  EventNames::kGolden,  EventNames::kBulldozer, EventNames::kVip,
        EventNames::kStrip,   EventNames::kCollect, EventNames::kJackpot,   EventNames::kRewardedCollect,
    };
    return names;
}

bool MissionEvents::IsKnownEvent(std::string_view name) {
    const auto& names = KnownEventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

MissionEvents& MissionEvents::Shared() { return core::CurrentRun<MissionEvents>(); }

bool MissionEvents::Register(Events::GameEvent* event) {
    if (!event) return false;
    if (!IsKnownEvent(event->name)) {
        engine::log::Error("Mission events: \"" + event->name + "\" is not an event missions can count");
        return false;
    }
    // Registering the same asset again succeeds, and a name whose event was destroyed can be taken
    // over, since its handle reads as none.
    auto it = m_events.find(event->name);
    if (it != m_events.end() && it->second && it->second.get() != event) {
        engine::log::Error("Mission events: another \"" + event->name +
                           "\" is already in use; raise that one instead (MissionEvents::Get)");
        return false;
    }
    m_events[event->name] = event;
    return true;
}

Events::GameEvent* MissionEvents::Find(std::string_view name) const {
    auto it = m_events.find(name);
    // Null means either no entry or a destroyed event; Get treats both alike and creates a
    // replacement.
    return it == m_events.end() ? nullptr : it->second.get();
}

Events::GameEvent* MissionEvents::Get(std::string_view name) {
    if (Events::GameEvent* e = Find(name)) return e;
    if (!IsKnownEvent(name)) return nullptr;
    // Growing the vector moves the pointers, not the events, so addresses handed out earlier stay
    // valid until Clear.
    auto& owned = m_owned.emplace_back(std::make_unique<Events::GameEvent>(std::string(name)));
    m_events[std::string(name)] = owned.get();
    return owned.get();
}

void MissionEvents::Clear() {
    m_events.clear();
    m_owned.clear();
}

}  // namespace Game::Missions

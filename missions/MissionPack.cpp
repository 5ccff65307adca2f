// Indexed access to a pack's three missions.
#include "missions/MissionPack.h"

namespace Game::Missions {

// Gives bounds-checked access to the three mission slots, where an index outside 0 to 2 or an
// empty slot yields null.
Mission* MissionPack::operator[](int32_t index) const {
    if (index < 0 || index >= kMissionCount) return nullptr;
    return m_missions[static_cast<size_t>(index)].get();
}

int32_t MissionPack::IndexOf(const Mission* mission) const {
    if (!mission) return -1;
    for (int32_t i = 0; i < kMissionCount; ++i) {
        if (m_missions[static_cast<size_t>(i)].get() == mission) return i;
    }
    return -1;
}

void MissionPack::Reset() {
    // Slots may be empty, so each is tested before its mission is hard-reset.
    for (const auto& m : m_missions) {
        if (Mission* mission = m.get()) mission->Reset(true);
    }
}

}  // namespace Game::Missions

// Indexed access to the table's packs.
#include "missions/MissionsTable.h"

namespace Game::Missions {

MissionPack* MissionsTable::operator[](int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_packs[static_cast<size_t>(index)].get();
}

}  // namespace Game::Missions

// The fixed sequence of mission packs, in playing order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "missions/MissionPack.h"

namespace Game::Missions {

class MissionsTable : public engine::Object {
public:
    std::vector<engine::Ref<MissionPack>> m_packs;

    int32_t Count() const { return static_cast<int32_t>(m_packs.size()); }
    // The pack at that position; none outside 0..Count-1.
    MissionPack* operator[](int32_t index) const;
};

}  // namespace Game::Missions

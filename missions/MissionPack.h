// Three missions played together and the coins paid once all three are
// claimed. Packs are content objects; they refer to missions they do not own.
#pragma once

#include <array>
#include <cstdint>

#include "core/BigInteger.h"
#include "engine/core/Object.h"
#include "missions/Mission.h"

namespace Game::Missions {

class MissionPack : public engine::Object {
public:
    static constexpr int32_t kMissionCount = 3;
    static constexpr int32_t missionCount() { return kMissionCount; }

    // The pack's missions, in display order.
    std::array<engine::Ref<Mission>, kMissionCount> m_missions{};
    int32_t m_coinGain = 0;

    core::BigInteger coinGain() const { return core::BigInteger(m_coinGain); }
    // Amounts beyond the 32-bit range are clamped to it.
    void coinGain(const core::BigInteger& value) { m_coinGain = value.ToInt32(); }

    // Mission 0..2; none for any other index.
    Mission* operator[](int32_t index) const;
    // 0..2, or -1 when the mission is not in this pack.
    int32_t IndexOf(const Mission* mission) const;
    // Hard-resets the pack's missions.
    void Reset();
};

}  // namespace Game::Missions

// The counter on the mission button: the rewards waiting to be claimed, and
// a bouncing button while there is at least one.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/gfx/ui/Text.h"
#include "missions/CurrentMissionPack.h"
#include "ui/PushButton.h"

namespace Game::UI {

class UIMissionBadge : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_graphics;
    engine::Ref<engine::ui::Text> m_counter;
    engine::Ref<Missions::CurrentMissionPack> m_missions;

    int32_t count() const { return m_count; }
    void UpdateDisplay(int32_t count);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<PushButton> m_missionButton;
    engine::Subscription m_subscription;
    int32_t m_count = 0;
};

}  // namespace Game::UI

// `StationOpenedBanner`: the moment a station is bought. Once the camera has
// travelled to it, a banner names the new station over its empty road with
// a burst of confetti, then goes by itself; it takes no taps.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/Text.h"
#include "ui/UiParticles.h"

namespace Game::UI {

class StationOpenedBanner : public engine::Component {
public:
    // ---- Set with the scene ----
    engine::Ref<engine::GameObject> m_banner;
    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<UiParticles> m_confetti;
    float m_delay = 0.7f;  // the camera's travel to the station
    float m_duration = 2.5f;

    // Shows the banner for station `farmIndex` (0-based) after the delay.
    void Celebrate(int32_t farmIndex);
    bool isShown() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscription m_unlocked;
    engine::Tween m_pop;
    float m_elapsed = -1;  // real seconds since the purchase; -1: idle
    bool m_up = false;
};

}  // namespace Game::UI

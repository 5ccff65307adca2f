// The short line under a booster button (and on a limited offer) that says
// what the booster gives and for how long, from the configured durations:
// the player knows before the video what it is for.
#pragma once

#include <string>

#include "data/BoosterType.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Text.h"

namespace Game::UI {

class BoosterCaption : public engine::Component {
public:
    explicit BoosterCaption(Services services) : m_services(services) {}

    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<engine::GameObject> m_frame;  // what hides with it; the text's own object when not set
    Boosters::BoosterType m_boosterType = Boosters::BoosterType::AlienInvasion;
    // Under a permanent button the running booster's timer takes this place.
    bool m_hideWhileRunning = false;
    // Hidden while this object (a limited offer over the button) shows, and
    // during the tutorial, whose hints stand over the band.
    engine::Ref<engine::GameObject> m_coveredBy;

    // "x2 income · 1 min" and the like, in the current language.
    static std::string Caption(Boosters::BoosterType type, float seconds);

    void Start() override;
    // After every Update and routine of the frame: a booster started by
    // one of them shows its timer at once, and the caption must give way in
    // the same frame.
    void LateUpdate() override;

private:
    Services m_services;
    bool m_shown = true;
};

}  // namespace Game::UI

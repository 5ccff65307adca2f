// `CPLevelUpInterstitial`: after a level-up, once per game run, asks the
// cross-promotion kit for its interstitial at the "game_end" placement.
#pragma once

#include "core/RunState.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace scenes {

inline constexpr const char* kCPLevelUpPlacement = "game_end";

// After a level-up, once per session, asks the kit for its interstitial.
class CPLevelUpInterstitial : public engine::Component {
public:
    // One per game run: a new start may show it again.
    struct RunData {
        bool shownThisSession = false;
    };
    static bool& shownThisSession() { return core::CurrentRun<RunData>().shownThisSession; }
    void Awake() override;
    void Update() override;

private:
    engine::SubscriptionBag m_subs;
    bool m_levelledUp = false;
};

}  // namespace scenes

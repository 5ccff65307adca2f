// `AdsManagement::EditorAgentRewardedVideo`: sits on the editor agent's
// simulated rewarded video; skip gives up the reward, close counts as
// watched to the end.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace AdsManagement {

class EditorAgentRewardedVideo : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_placementIdText;
    engine::Event<> onSkip;
    engine::Event<> onClose;
    // > 0: presses close (watched) by itself after that many seconds of real time.
    double autoCloseSeconds = 0;

    void OnClickSkip();
    void OnClickClose();
    void SetPlacementId(const std::string& placementId);
    void Update() override;

private:
    double m_elapsed = 0;
    bool m_done = false;
};

}  // namespace AdsManagement

// `AdsManagement::EditorAgentScreen`: what the editor agent's simulated
// full-screen ads share: the placement label, an end that counts once, and
// closing by itself after a while for unattended runs.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace AdsManagement {

class EditorAgentScreen : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_placementIdText;
    engine::Event<> onClose;
    // > 0: presses close by itself after that many seconds of real time.
    double autoCloseSeconds = 0;

    void OnClickClose();
    void SetPlacementId(const std::string& placementId);
    void Update() override;

protected:
    // True the first time only: a double tap, or the timer after a tap, must
    // not end the ad twice.
    bool Finish();

private:
    double m_elapsed = 0;
    bool m_done = false;
};

}  // namespace AdsManagement

// `AdsManagement::EditorAgentInterstitial`: sits on the editor agent's
// simulated interstitial screen; its close button calls OnClickClose.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace AdsManagement {

class EditorAgentInterstitial : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_placementIdText;
    engine::Event<> onClose;
    // > 0: presses close by itself after that many seconds of real time.
    double autoCloseSeconds = 0;

    void OnClickClose();
    void SetPlacementId(const std::string& placementId);
    void Update() override;

private:
    double m_elapsed = 0;
    bool m_closed = false;
};

}  // namespace AdsManagement

// A starting point for new panels: follows rewarded-video availability with
// an empty handler and does nothing else.
#pragma once

#include "ui/AUIPanel.h"
#include "ui/AppLink.h"

namespace Game::UI {

class MainPanelTemplate : public AUIPanel {
public:
    bool m_rewardedVideoRewarded = false;

    void Start() override {
        AUIPanel::Start();
        m_availability = AppLink::onRewardedVideoAvailabilityChange().Subscribe([this](bool v) { EnableVideoButton(v); });
    }
    void OnDestroy() override {
        m_availability.Reset();
        AUIPanel::OnDestroy();
    }
    void EnableVideoButton(bool) {}

private:
    engine::Subscription m_availability;
};

}  // namespace Game::UI

// `AdsManagement::EditorAgentRewardedVideo`: sits on the editor agent's
// simulated rewarded video; skip gives up the reward, close (by hand or by
// the auto-close timer) counts as watched to the end.
#pragma once

#include "ads/EditorAgentScreen.h"

namespace AdsManagement {

class EditorAgentRewardedVideo : public EditorAgentScreen {
public:
    engine::Event<> onSkip;

    void OnClickSkip();
};

}  // namespace AdsManagement

// The simulated rewarded video screen's skip button.
#include "ads/EditorAgentRewardedVideo.h"

namespace AdsManagement {

void EditorAgentRewardedVideo::OnClickSkip() {
    if (Finish()) onSkip.Invoke();
}

}  // namespace AdsManagement

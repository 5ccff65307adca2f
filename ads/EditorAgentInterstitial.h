// `AdsManagement::EditorAgentInterstitial`: sits on the editor agent's
// simulated interstitial screen; its close button calls OnClickClose.
#pragma once

#include "ads/EditorAgentScreen.h"

namespace AdsManagement {

class EditorAgentInterstitial : public EditorAgentScreen {};

}  // namespace AdsManagement

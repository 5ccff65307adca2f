// `GDPRState`: the consent state of this device.
#pragma once

namespace SDKBundle {

// DECLINED: the player answered the popup with "Continue without"; the game
// runs with analytics and attribution off and non-personalised ads.
enum class GDPRState { CONSENTED = 0, NONCONSENTED = 1, UNKNOWN = 2, NOTCONCERNED = 3, DECLINED = 4 };

}  // namespace SDKBundle

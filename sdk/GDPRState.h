// `GDPRState`: the consent state of this device.
#pragma once

namespace SDKBundle {

enum class GDPRState { CONSENTED = 0, NONCONSENTED = 1, UNKNOWN = 2, NOTCONCERNED = 3 };

}  // namespace SDKBundle

// Names of the ad events, as they appear in the log.
#include "ads/AdEvents.h"

namespace AdsManagement {

// Turns an event into a fixed name for log lines; the views point at string literals, so they stay
// valid for the whole run.
std::string_view ToString(InterstitialEvent e) {
    switch (e) {
        case InterstitialEvent::Opened: return "Opened";
        case InterstitialEvent::Shown: return "Shown";
        case InterstitialEvent::Closed: return "Closed";
        case InterstitialEvent::Failed: return "Failed";
    }
    // Reached when the value matches no enumerator, such as an int32_t 9 cast to the enum.
    return "Unknown";
}

std::string_view ToString(RewardedVideoEvent e) {
    switch (e) {
        case RewardedVideoEvent::Opened: return "Opened";
        case RewardedVideoEvent::Closed: return "Closed";
        case RewardedVideoEvent::Rewarded: return "Rewarded";
        case RewardedVideoEvent::Failed: return "Failed";
    }
    return "Unknown";
}

}  // namespace AdsManagement

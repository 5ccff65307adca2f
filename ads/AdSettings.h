// The ads layer's own settings (simulated network odds and delays, automatic
// closing of simulated screens for unattended runs) and its command-line
// option. The ad unit ids and the agent choice ("adAgent") are registered with
// the application's built-in settings; this file reads them too.
#pragma once

#include <string>

namespace AdsManagement {

class AdSettings {
public:
    // Registers the settings (idempotent). Runs before the settings file is
    // read when linked into the executable; every getter calls it too.
    static void Register();
    // Adds "--ad-agent editor|mediation" to the executable's options (done
    // at load time as well; calling it again is harmless).
    static void RegisterOptions();

    static std::string interstitialAdUnitId();
    static std::string rewardedAdUnitId();
    static std::string adAgent();  // "editor" or "mediation"

    static double simInitDelaySeconds();
    static double simLoadDelaySeconds();
    static double simFillRate();       // 0..1
    static double simShowFailRate();   // 0..1
    static double simExpirySeconds();  // 0: ads never expire
    static double simRewardedVideoSeconds();
    static double simBannerLoadDelaySeconds();
    static int simSeed();
    // > 0: simulated full-screen ads press their own close button after that
    // long (rewarded ones after the video), for runs nobody watches.
    static double autoCloseSeconds();
};

}  // namespace AdsManagement

// The editor agent's ten screen and banner templates, found by name as the
// agent loads them ("EditorIniterstitial", "EditorRewardedVideo",
// "EditorPhoneBannerTop", ... "EditorTabletSmartBannerBottom"). Other code
// may register a replacement under the same name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"

namespace AdsManagement {

// The words of the simulated ad screens, in the player's language: the game
// hands them over when it builds its scenes (English until then).
struct EditorAdWords {
    std::string interstitialTitle = "Test interstitial";
    std::string interstitialSign = "Your ad here";
    std::string closeAd = "Close ad";
    std::string rewardedTitle = "Test rewarded video";
    std::string skip = "Skip";
    std::string watchedClose = "Watched: close";
    std::string placement = "Placement:";
};

class EditorAdTemplates {
public:
    // The words the screens built from now on show.
    static void SetWords(EditorAdWords words);
    static const EditorAdWords& words();

    // The template of that name; an empty one (logged) when unknown.
    static engine::Template Load(std::string_view name);
    static std::vector<std::string> Names();

    // Banner strip sizes in points (160 per inch).
    static constexpr float kPhoneBannerWidth = 320, kPhoneBannerHeight = 50;
    static constexpr float kTabletBannerWidth = 728, kTabletBannerHeight = 90;
    static constexpr float kSmartPhoneBannerHeight = 50, kSmartTabletBannerHeight = 90;
};

}  // namespace AdsManagement

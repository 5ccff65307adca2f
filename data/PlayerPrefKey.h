// Stored-preference keys of the player's settings. The scrambled texts are the
// keys existing installs already hold, so they are kept byte for byte.
#pragma once

#include <string_view>

namespace Game {

class PlayerPrefKey {
public:
    static constexpr std::string_view SoundActive = "muM46mbgv4674mblh353";
    static constexpr std::string_view VibrationActive = "kb457hfj343jbj3535l2";
    static constexpr std::string_view SfxVolume = "35ljnmh3546754jkbj078jh";
    static constexpr std::string_view MusicVolume = "387649jvukg3563jv2gvhjkh";
    static constexpr std::string_view Language = "lhzgr8762lkhgL254386hkkdf";
    static constexpr std::string_view EnableOENotifications = "mihsd5fg74df2gh1df5g7h";
    static constexpr std::string_view FirstTimeOEPopup = "sfg57d3g496z8edf32g1sdhs";
};

}  // namespace Game

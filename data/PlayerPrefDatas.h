// The player's settings. They are stored as individual preferences (not in
// the save file) so that they survive a lost or reset progress file.
#pragma once

#include <optional>
#include <string>

#include "data/Language.h"

namespace Game {

struct PlayerPrefDatas {
    bool soundActive = true;
    bool vibrationActive = true;
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    Types::Language language = Types::Language::English;
    bool enableOENotifications = false;
    bool firstTimeOEPopup = true;

    friend bool operator==(const PlayerPrefDatas&, const PlayerPrefDatas&) = default;

    // A record with the defaults, overwritten by every key present in the
    // stored preferences. The language key is not applied here: the caller
    // decides the language from the localization facility.
    static PlayerPrefDatas LoadDatas();

    // The stored language value, if the key exists and names a language.
    static std::optional<Types::Language> StoredLanguage();

    // Writes every setting to the stored preferences and flushes them to disk.
    void SaveDatas() const;
};

}  // namespace Game

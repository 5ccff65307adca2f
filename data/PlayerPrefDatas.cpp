// Reading and writing the player's settings through the stored preferences.
#include "data/PlayerPrefDatas.h"

#include <string>

#include "data/PlayerPrefKey.h"
#include "engine/core/Prefs.h"

namespace Game {

namespace {

// Copies the player's settings between a PlayerPrefDatas record and the engine's individual
// preferences. Loading starts from the record's defaults and lets ReadBool and ReadFloat replace
// only the fields whose key exists; flags are held as integers, nonzero meaning true. The stored
// language is fetched apart from the record, yet saving writes it with the other settings, so a
// loaded record needs its language set before SaveDatas, or the default English replaces the
// stored choice.
void ReadBool(std::string_view key, bool& out) {
    if (engine::PlayerPrefs::HasKey(key)) out = engine::PlayerPrefs::GetInt(key, out ? 1 : 0) != 0;
}

void ReadFloat(std::string_view key, float& out) {
    if (engine::PlayerPrefs::HasKey(key)) out = engine::PlayerPrefs::GetFloat(key, out);
}

}  // namespace

PlayerPrefDatas PlayerPrefDatas::LoadDatas() {
    PlayerPrefDatas d;
    ReadBool(PlayerPrefKey::SoundActive, d.soundActive);
    ReadBool(PlayerPrefKey::VibrationActive, d.vibrationActive);
    ReadBool(PlayerPrefKey::EnableOENotifications, d.enableOENotifications);
    ReadBool(PlayerPrefKey::FirstTimeOEPopup, d.firstTimeOEPopup);
    ReadFloat(PlayerPrefKey::MusicVolume, d.musicVolume);
    ReadFloat(PlayerPrefKey::SfxVolume, d.sfxVolume);
    return d;
}

std::optional<Types::Language> PlayerPrefDatas::StoredLanguage() {
    if (!engine::PlayerPrefs::HasKey(PlayerPrefKey::Language)) return std::nullopt;
    // Values 0 to 6 name a language; 7 or -1 gives nullopt, the same answer as a missing key.
    return Types::LanguageFromValue(engine::PlayerPrefs::GetInt(PlayerPrefKey::Language, 0));
}

void PlayerPrefDatas::SaveDatas() const {
    using engine::PlayerPrefs;
    PlayerPrefs::SetInt(PlayerPrefKey::SoundActive, soundActive ? 1 : 0);
    PlayerPrefs::SetInt(PlayerPrefKey::VibrationActive, vibrationActive ? 1 : 0);
    PlayerPrefs::SetFloat(PlayerPrefKey::MusicVolume, musicVolume);
    PlayerPrefs::SetFloat(PlayerPrefKey::SfxVolume, sfxVolume);
    PlayerPrefs::SetInt(PlayerPrefKey::Language, static_cast<int32_t>(language));
    PlayerPrefs::SetInt(PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup ? 1 : 0);
    PlayerPrefs::SetInt(PlayerPrefKey::EnableOENotifications, enableOENotifications ? 1 : 0);
    PlayerPrefs::Save();
}

}  // namespace Game

// Stored preferences: a small typed key-value store kept in "prefs.json" in
// the persistent data folder. Save() writes it atomically (temporary file,
// fsync, rename), so a crash mid-save leaves the previous file intact; the
// runner also saves at pause and quit. A corrupt file is logged, moved aside
// as "prefs.json.corrupt" and the defaults are used.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    // A key stored with another type reads as the default.
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int v);
    static void SetFloat(std::string_view key, float v);
    static void SetString(std::string_view key, std::string_view v);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes when something changed; false (and logged) if the file could not
    // be written, in which case the values stay in memory for the next try.
    static bool Save();
    // Forgets the in-memory values and reads the file again (after the data
    // folder changed, or another process wrote the file).
    static void Reload();
    // Forgets the in-memory values without touching any file; the next read
    // loads the file of the data folder then set (a fresh world does this).
    static void Unload();
};

}  // namespace engine

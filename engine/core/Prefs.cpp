// Stored preferences in "prefs.json", loaded lazily from the data folder.
#include "engine/core/Prefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <unistd.h>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

// Keeps typed values in one process-wide map and mirrors them to a JSON file. Reads and changes go
// through Loaded(), which works out the file's path again and reads the file when nothing is
// loaded yet or the data folder has moved. Changes touch memory and set the dirty flag; Save()
// writes the whole map when that flag is set and clears it once the write succeeds. The state has
// no lock, so calls must not overlap between threads.
struct PrefsState {
    bool loaded = false;
    std::string path;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};

// Built on first call, so code that runs during static initialisation can already use it.
PrefsState& S() {
    static PrefsState s;
    return s;
}

// A few hundred bytes in practice; anything this large is not ours.
constexpr uint64_t kMaxPrefsBytes = 1u << 20;

// Worked out on each access rather than cached, which is how Loaded() notices a new data folder.
std::string CurrentPath() { return Paths::Join(Paths::persistentDataPath(), "prefs.json"); }

// Keeps the bad content under another name, replacing an earlier ".corrupt" file. The error_code
// form of rename does not throw, so a failed move changes the log text and loading goes on.
void MoveAside(const std::string& path, const std::string& why) {
    const std::string aside = path + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    log::Error("preferences file '" + path + "' is unreadable (" + log::Untrusted(why) + "); " +
               (ec ? "could not move it aside (" + ec.message() + ")" : "moved to '" + aside + "'") +
               "; using defaults");
}

void LoadFrom(const std::string& path) {
    auto& s = S();
    s.values.clear();
    s.dirty = false;
    s.path = path;
    // Set before the read, so a missing or unreadable file counts as loaded and is not tried again
    // on every access.
    s.loaded = true;
    const Files::ReadResult file = Files::ReadBounded(path, kMaxPrefsBytes, "a preferences file");
    if (file.status == Files::ReadStatus::Missing) return;
    if (file.status == Files::ReadStatus::Error) {
        // Not a file we can read (a FIFO, a device, no permission): leave it
        // where it is, it may be the player's, and play with the defaults.
        log::Error("cannot read preferences file '" + path + "' (" + file.error + "); using defaults");
        return;
    }
    if (file.status == Files::ReadStatus::TooLarge) {
        MoveAside(path, file.error);
        // The map is empty but marked changed, so the next Save() puts a valid file in place even
        // if no value is set.
        s.dirty = true;
        return;
    }
    // With exceptions turned off, a syntax error gives a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(file.bytes, nullptr, false);
    if (j.is_discarded()) {
        MoveAside(path, "not valid JSON");
        s.dirty = true;  // the next save writes a clean file
        return;
    }
    if (!j.is_object()) {
        MoveAside(path, "not a JSON object");
        s.dirty = true;
        return;
    }
    for (auto& [key, v] : j.items()) {
        // Unsigned numbers are tested first because is_number_integer() is true for them too, and
        // a huge one read as int64_t would wrap: 18446744073709551615 would pass as -1. 3000000000
        // is above 2147483647, so it is no int, and not being a JSON float it ends in the
        // "unsupported value" branch.
        const bool intRange = v.is_number_unsigned()
                                  ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                  : v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                        v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (intRange) {
            s.values[key] = static_cast<int>(v.get<int64_t>());
        } else if (v.is_number_float()) {
            // A number past a float's range would come back as infinity and be
            // written out as null.
            const float f = static_cast<float>(v.get<double>());
            if (std::isfinite(f)) {
                s.values[key] = f;
            } else {
                log::Warning("preferences: ignoring key '" + log::Untrusted(key) + "' with an out-of-range number");
            }
        } else if (v.is_string()) {
            s.values[key] = v.get<std::string>();
        } else {
            log::Warning("preferences: ignoring key '" + log::Untrusted(key) + "' with an unsupported value");
        }
    }
}

bool WriteTo(const std::string& path) {
    // Starts as an object so that an empty map is written as "{}"; a default json value would be
    // written as null, which LoadFrom() rejects.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : S().values) {
        const auto& key = k;  // older compilers cannot capture a structured binding
        // The stored type picks the JSON form: int 2 is written as 2 and float 2 as 2.0, so each
        // comes back with its own type.
        std::visit([&](auto& x) { j[key] = x; }, v);
    }
    const std::string text = j.dump(2) + "\n";
    std::string error;
    if (!Files::WriteAtomically(path, text, error)) {
        log::Error("cannot write preferences to '" + path + "': " + error);
        return false;
    }
    return true;
}

// The dirty values are written to the old path before LoadFrom() clears the map and replaces the
// path.
PrefsState& Loaded() {
    auto& s = S();
    const std::string path = CurrentPath();
    if (s.loaded && s.path == path) return s;
    // The data folder moved: nothing set under the old one is lost.
    if (s.loaded && s.dirty) WriteTo(s.path);
    LoadFrom(path);
    return s;
}

template <class T>
T Get(std::string_view key, T def) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    // No conversion between types: an int 3 asked for as a float gives the default.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

void Set(std::string_view key, Value v) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    // Variants are equal only if type and value both match, so setting the same int again leaves
    // the file alone, while float 1 over int 1 counts as a change.
    if (it != s.values.end() && it->second == v) return;
    s.values[std::string(key)] = std::move(v);
    s.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int def) { return Get<int>(key, def); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def));
}
void PlayerPrefs::SetInt(std::string_view key, int v) { Set(key, v); }
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    if (!std::isfinite(v)) {
        // JSON has no NaN or infinity; storing one would come back as a missing key.
        log::Warning("PlayerPrefs::SetFloat('" + std::string(key) + "'): not a finite number, ignored");
        return;
    }
    Set(key, v);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) { Set(key, std::string(v)); }
// True for a value of whatever type, so a getter of another type can still return its default.
bool PlayerPrefs::HasKey(std::string_view key) { return Loaded().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    auto& s = Loaded();
    if (!s.dirty) return true;
    // On failure the dirty flag stays set, so a later Save() tries again.
    if (!WriteTo(s.path)) return false;
    s.dirty = false;
    return true;
}

// Unsaved changes are dropped, not written first.
void PlayerPrefs::Reload() { LoadFrom(CurrentPath()); }

// Clearing the dirty flag as well drops unsaved changes; otherwise they would be seen as pending
// work for a file no longer loaded.
void PlayerPrefs::Unload() {
    auto& s = S();
    s.values.clear();
    s.loaded = false;
    s.dirty = false;
    s.path.clear();
}

}  // namespace engine

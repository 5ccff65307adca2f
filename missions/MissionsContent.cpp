// Reading the missions table from the content: validation of every field,
// building the missions and packs, and the game's shared table.
#include "missions/MissionsContent.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "data/UpgradeType.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "missions/BasicMission.h"
#include "missions/CityMission.h"
#include "missions/LevelMission.h"
#include "missions/UpgradeMission.h"

namespace Game::Missions {

namespace {

using nlohmann::json;

// Turns the JSON missions table into Mission and MissionPack objects and keeps one such table for
// the current game run. FromFile reads and parses the bytes, then FromJson checks and builds:
// missions come first, because packs name them and point at them. Reader turns a bad field into a
// thrown MissionsContentError that carries its path, so a half-built table is dropped and none of
// it is returned. LoadShared catches that error, logs it and leaves the run without a table. A
// finished table still needs Bind before its missions and current pack have the application
// services.
std::string JsonType(const json& v) { return v.type_name(); }

// Holds the source name and does the field checks for one table. The checks take the path of the
// field, so a message points at the exact spot, such as "missions[2].coinGain: must be between 0
// and 2147483647" after the source name.
class Reader {
public:
    explicit Reader(std::string source) : m_source(std::move(source)) {}

    // Throws on every path; [[noreturn]] lets ParseEnum end without a return statement and lets
    // callers use a value right after its check.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw MissionsContentError(m_source + ": " + field + ": " + problem);
    }

    // Gives a reference into the caller's document, so it holds only as long as that document
    // does. A member set to null counts as present and is left to the type check that follows.
    const json& Member(const json& object, const std::string& where, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) Fail(Join(where, key), "missing");
        return *it;
    }

    // Refusing unlisted keys makes a misspelling an error instead of a setting that silently has
    // no effect: "coingain" in the third mission gives "missions[2].coingain: unknown field". The
    // match is exact, letter case included.
    void OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> keys) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Fail(Join(where, it.key().c_str()), "unknown field");
        }
    }

    std::string String(const json& v, const std::string& field, bool allowEmpty = true) const {
        if (!v.is_string()) Fail(field, "expected a string, found " + JsonType(v));
        std::string s = v.get<std::string>();
        if (!allowEmpty && s.empty()) Fail(field, "must not be empty");
        return s;
    }

    // The range is checked on the double before the cast, since converting a value that a float
    // cannot hold is undefined: 1e39 is refused, while 0.1 passes and is rounded to a float.
    float Number(const json& v, const std::string& field) const {
        if (!v.is_number()) Fail(field, "expected a number, found " + JsonType(v));
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(field, "out of range");
        return static_cast<float>(d);
    }

    int32_t Coins(const json& v, const std::string& field) const {
        if (!v.is_number_integer()) Fail(field, "expected a whole number of coins, found " + JsonType(v));
        // Unsigned values are compared as uint64_t because reading a very large one as int64_t
        // would turn it negative; the signed branch also has to exclude negatives. 3000000000
        // fails in the first branch, -5 in the second.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                   : (v.get<int64_t>() < 0 || v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
            Fail(field, "must be between 0 and " + std::to_string(std::numeric_limits<int32_t>::max()));
        return static_cast<int32_t>(v.get<int64_t>());
    }

    bool Bool(const json& v, const std::string& field) const {
        if (!v.is_boolean()) Fail(field, "expected true or false, found " + JsonType(v));
        return v.get<bool>();
    }

    // The top level has an empty path, so its members get no leading dot: "packs", but
    // "packs[1].coinGain" further down.
    static std::string Join(const std::string& where, const char* key) {
        return where.empty() ? std::string(key) : where + "." + key;
    }

private:
    std::string m_source;
};

template <class Enum, size_t N>
Enum ParseEnum(const Reader& r, const json& v, const std::string& field,
               const std::pair<const char*, Enum> (&names)[N]) {
    const std::string s = r.String(v, field);
    std::string allowed;
    for (const auto& [name, value] : names) {
        if (s == name) return value;
        // Names are gathered while searching, so a failed search has passed them all and the error
        // lists the full set: "best" is refused with "Add, Override, Best, Smallest".
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    }
    r.Fail(field, "\"" + s + "\" is not one of " + allowed);
}

constexpr std::pair<const char*, Mission::EUpdateType> kUpdateTypes[] = {
    {"Add", Mission::EUpdateType::Add},
    {"Override", Mission::EUpdateType::Override},
    {"Best", Mission::EUpdateType::Best},
    {"Smallest", Mission::EUpdateType::Smallest},
};
constexpr std::pair<const char*, Mission::ECompletionType> kCompletionTypes[] = {
    {"Superior", Mission::ECompletionType::Superior},
    {"Inferior", Mission::ECompletionType::Inferior},
    {"Other", Mission::ECompletionType::Other},
};

// The name is checked first, so Get is asked only for names that MissionEvents knows. String
// refuses an empty name, and an unknown one fails with the list of known names.
Events::GameEvent* EventNamed(const Reader& r, MissionEvents& events, const json& v, const std::string& field) {
    const std::string name = r.String(v, field, false);
    if (!MissionEvents::IsKnownEvent(name)) {
        std::string allowed;
        for (const auto& n : MissionEvents::KnownEventNames()) allowed += (allowed.empty() ? "" : ", ") + n;
        r.Fail(field, "unknown game event \"" + name + "\" (known: " + allowed + ")");
    }
    return events.Get(name);
}

std::unique_ptr<Mission> ReadMission(const Reader& r, MissionEvents& events, const json& m, const std::string& where) {
    if (!m.is_object()) r.Fail(where, "expected an object, found " + JsonType(m));
    const std::string type = r.String(r.Member(m, where, "type"), Reader::Join(where, "type"));
    std::unique_ptr<Mission> mission;
    // The listener is reached through the concrete class, and after the branches only a Mission
    // pointer is left, so its address is kept here for setting the event further down.
    Events::GameEventListener* counted = nullptr;
    if (type == "Basic") {
        // The raw pointer gives access to the listener, while the unique_ptr takes ownership at
        // once, so a failure thrown by a later check frees the mission.
        auto* basic = new BasicMission();
        mission.reset(basic);
        counted = &basic->m_gameEventListener;
        r.OnlyKeys(m, where,
                   {"type", "name", "description", "targetValue", "updateType", "completionType", "coinGain",
                    "gameEvent", "scopeEndEvent", "log"});
    } else if (type == "Level") {
        auto* level = new LevelMission();
        mission.reset(level);
        counted = &level->m_gameEventListener;
        r.OnlyKeys(m, where,
                   {"type", "name", "description", "targetValue", "updateType", "completionType", "coinGain",
                    "gameEvent", "scopeEndEvent", "log"});
    } else if (type == "City") {
        auto* city = new CityMission();
        mission.reset(city);
        counted = &city->m_gameEventListener;
        r.OnlyKeys(m, where,
                   {"type", "name", "description", "targetValue", "updateType", "completionType", "coinGain",
                    "gameEvent", "scopeEndEvent", "log"});
    } else if (type == "Upgrade") {
        auto* upgrade = new UpgradeMission();
        mission.reset(upgrade);
        counted = &upgrade->m_gameEventListener;
        // Only this type accepts upgradeType and farmIndex; on the other three the same keys are
        // refused as unknown. Both are required here, because Member fails when one is absent.
        r.OnlyKeys(m, where,
                   {"type", "name", "description", "targetValue", "updateType", "completionType", "coinGain",
                    "gameEvent", "scopeEndEvent", "log", "upgradeType", "farmIndex"});
        const std::string typeField = Reader::Join(where, "upgradeType");
        const std::string typeName = r.String(r.Member(m, where, "upgradeType"), typeField);
        const std::optional<UpgradeType> upgradeType = UpgradeTypeFromName(typeName);
        if (!upgradeType) {
            std::string allowed;
            for (UpgradeType t : kAllUpgradeTypes)
                allowed += (allowed.empty() ? "" : ", ") + std::string(UpgradeTypeName(t));
            r.Fail(typeField, "\"" + typeName + "\" is not one of " + allowed);
        }
        upgrade->m_upgradeType = *upgradeType;
        const std::string farmField = Reader::Join(where, "farmIndex");
        const json& farm = r.Member(m, where, "farmIndex");
        // Accepts 0 to 1000. An unsigned value too large for int64_t reads as negative and is
        // caught by the same test, so the cast below cannot lose digits.
        if (!farm.is_number_integer() || farm.get<int64_t>() < 0 || farm.get<int64_t>() > 1000)
            r.Fail(farmField, "expected a station index from 0");
        upgrade->m_farmIndex = static_cast<int32_t>(farm.get<int64_t>());
    } else {
        r.Fail(Reader::Join(where, "type"), "\"" + type + "\" is not one of Basic, Level, Upgrade, City");
    }

    // The name is required and must not be empty because packs refer to missions by it. The fields
    // from description to log are optional: when absent, the member keeps its default, but a null
    // there is refused by the type check.
    mission->m_name = r.String(r.Member(m, where, "name"), Reader::Join(where, "name"), false);
    if (auto it = m.find("description"); it != m.end())
        mission->m_description = r.String(*it, Reader::Join(where, "description"));
    if (auto it = m.find("targetValue"); it != m.end())
        mission->m_targetValue = r.Number(*it, Reader::Join(where, "targetValue"));
    if (auto it = m.find("updateType"); it != m.end())
        mission->m_updateType = ParseEnum(r, *it, Reader::Join(where, "updateType"), kUpdateTypes);
    if (auto it = m.find("completionType"); it != m.end())
        mission->m_completionType = ParseEnum(r, *it, Reader::Join(where, "completionType"), kCompletionTypes);
    if (auto it = m.find("coinGain"); it != m.end())
        mission->m_coinGain = r.Coins(*it, Reader::Join(where, "coinGain"));
    if (auto it = m.find("log"); it != m.end()) mission->m_log = r.Bool(*it, Reader::Join(where, "log"));
    // A mission that counts nothing could never be completed by the player.
    counted->gameEvent = EventNamed(r, events, r.Member(m, where, "gameEvent"), Reader::Join(where, "gameEvent"));
    // Here a null means the same as leaving the field out, unlike in the other optional fields.
    if (auto it = m.find("scopeEndEvent"); it != m.end() && !it->is_null())
        mission->m_scopeEndEvent.gameEvent = EventNamed(r, events, *it, Reader::Join(where, "scopeEndEvent"));
    return mission;
}

// The table of the current game run; it goes with the run, so no table
// outlives the scene services it was bound to in an earlier run.
struct SharedTable {
    // Empty until LoadShared succeeds; a null pointer is how the accessors see that no table is
    // loaded.
    std::unique_ptr<MissionsContent> content;
};

std::unique_ptr<MissionsContent>& SharedSlot() { return core::CurrentRun<SharedTable>().content; }

}  // namespace

// Builds into a local table and returns it only when the last pack is done, so a throw on the way
// frees what was built. The order of the arrays is kept, which makes the first pack in the JSON
// pack 0 of the table.
std::unique_ptr<MissionsContent> MissionsContent::FromJson(const nlohmann::json& table, const std::string& source,
                                                           MissionEvents& events) {
    const Reader r(source);
    if (!table.is_object()) r.Fail("(top level)", "expected an object, found " + JsonType(table));
    r.OnlyKeys(table, "", {"missions", "packs"});

    // The constructor is private and out of reach for std::make_unique, hence the plain new.
    std::unique_ptr<MissionsContent> content(new MissionsContent());
    const json& missions = r.Member(table, "", "missions");
    if (!missions.is_array()) r.Fail("missions", "expected an array, found " + JsonType(missions));
    for (size_t i = 0; i < missions.size(); ++i) {
        const std::string where = "missions[" + std::to_string(i) + "]";
        std::unique_ptr<Mission> mission = ReadMission(r, events, missions[i], where);
        // Looks only at missions already added, which is enough: of two equal names the later one
        // is refused. This uniqueness lets packs find a mission by name alone.
        if (content->FindMission(mission->m_name))
            r.Fail(where + ".name", "\"" + mission->m_name + "\" is already the name of another mission");
        // Called once the fields are filled in, so the hook sees the final values, and before any
        // pack refers to the mission.
        mission->OnAssetLoaded();
        content->m_missions.push_back(std::move(mission));
    }

    const json& packs = r.Member(table, "", "packs");
    if (!packs.is_array()) r.Fail("packs", "expected an array, found " + JsonType(packs));
    for (size_t p = 0; p < packs.size(); ++p) {
        const std::string where = "packs[" + std::to_string(p) + "]";
        const json& pack = packs[p];
        if (!pack.is_object()) r.Fail(where, "expected an object, found " + JsonType(pack));
        r.OnlyKeys(pack, where, {"missions", "coinGain"});
        auto built = std::make_unique<MissionPack>();
        built->m_coinGain = r.Coins(r.Member(pack, where, "coinGain"), where + ".coinGain");
        const json& names = r.Member(pack, where, "missions");
        // The pack's completion reads all three missions.
        if (!names.is_array() || names.size() != static_cast<size_t>(MissionPack::kMissionCount))
            r.Fail(where + ".missions", "expected an array of exactly 3 mission names");
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string field = where + ".missions[" + std::to_string(i) + "]";
            const std::string name = r.String(names[i], field, false);
            // Relies on the missions loop having finished. Different packs may name the same
            // mission; the duplicate check below covers just this pack.
            Mission* mission = content->FindMission(name);
            if (!mission) r.Fail(field, "unknown mission \"" + name + "\"");
            // One object counted twice in a pack would double every observation.
            if (built->IndexOf(mission) >= 0) r.Fail(field, "\"" + name + "\" is already in this pack");
            built->m_missions[i] = mission;
        }
        // The table takes its reference before the move, because built is null afterwards. The
        // pack stays at the same address when its unique_ptr moves, so the reference remains
        // valid.
        content->m_table.m_packs.emplace_back(built.get());
        content->m_packs.push_back(std::move(built));
    }
    // Points into content itself, which works because the object lives on the heap and callers
    // receive only the unique_ptr: moving that pointer leaves m_table where it is.
    content->m_currentPack.m_missionsTable = &content->m_table;
    return content;
}

// Reads at most 4 MiB (4 << 20 bytes) and passes the path on as the source name, so errors about
// fields start with the file's path.
std::unique_ptr<MissionsContent> MissionsContent::FromFile(const std::string& path, MissionEvents& events) {
    // Bounded and never blocking: a designer may put anything at this path.
    const engine::Files::ReadResult file = engine::Files::ReadBounded(path, uint64_t{4} << 20, "a missions table");
    if (file.status == engine::Files::ReadStatus::Missing) throw MissionsContentError(path + ": cannot be opened");
    if (!file.ok()) throw MissionsContentError(path + ": cannot be read (" + file.error + ")");
    json table;
    try {
        table = json::parse(file.bytes);
    } catch (const json::parse_error& e) {
        throw MissionsContentError(path + ": not valid JSON (" + e.what() + ")");
    }
    return FromJson(table, path, events);
}

// Returns true when a table is present afterwards. After a refused table the slot is still empty,
// so another call in the same run reads the file again.
bool MissionsContent::LoadShared(MissionEvents& events) {
    // The game manager keeps the current pack for the whole run: a loaded
    // table is never replaced under it.
    if (SharedSlot()) return true;
    const std::string path = engine::Paths::contentPath() + "/" + std::string(kFileName);
    try {
        // The slot changes only once FromFile has returned, so a thrown error leaves it as it was.
        SharedSlot() = FromFile(path, events);
        engine::log::Info("Missions: " + std::to_string(SharedSlot()->m_table.Count()) + " packs loaded from " + path);
        return true;
    } catch (const MissionsContentError& e) {
        engine::log::Error(std::string("Missions table refused, the game runs without missions: ") + e.what());
        return false;
    }
}

MissionsContent* MissionsContent::shared() { return SharedSlot().get(); }

// The pointer leads into the shared table and is valid only as long as that table.
CurrentMissionPack* MissionsContent::sharedCurrentPack() {
    return SharedSlot() ? &SharedSlot()->m_currentPack : nullptr;
}

// A linear search with exact comparison; as names are unique, the first hit is the only one.
// FromJson also calls it while the list is still growing.
Mission* MissionsContent::FindMission(std::string_view name) const {
    for (const auto& m : m_missions) {
        if (m->m_name == name) return m.get();
    }
    return nullptr;
}

// Loading does not do this, so it has to be called on the finished table. UpgradeMission, for one,
// reads its services when its event fires.
void MissionsContent::Bind(const Services& services) {
    for (const auto& m : m_missions) m->Bind(services);
    m_currentPack.Bind(services);
}

}  // namespace Game::Missions

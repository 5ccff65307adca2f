// `tollway economy`: the economy report for designers. Reads a JSON request
// (upgrade levels of some stations, a player, optional tuning overrides) on
// stdin or from --in FILE and answers on stdout with what the game would
// compute: rates, gains, incomes, next prices and their captions, the offline
// offer, the next station, experience thresholds and formatted amounts. It
// runs the game's own economy code and touches no window and no save.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/VeltraneRemoteData.h"
#include "core/BigInteger.h"
#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "engine/core/Files.h"
#include "game/Economy.h"
#include "game/Upgrade.h"
#include "tools/Commands.h"

namespace tools {

namespace {

using nlohmann::json;
// Answers keep their fields in the documented order.
using ojson = nlohmann::ordered_json;
using Game::Economy;
using Game::GameConfig;
using Game::Upgrade;
using Game::UpgradeType;

// Levels far beyond any reachable game state would only make the report
// spend minutes on huge numbers.
constexpr int64_t kMaxUpgradeLevel = 10000;
// Bounds player.level and both ends of xpLevels, so the experience table can't be asked for a
// level that player.level would refuse.
constexpr int64_t kMaxPlayerLevel = 100000;
// Limits the length of the requested level range rather than its position: [90001, 100000] is as
// acceptable as [1, 10000].
constexpr int64_t kMaxXpRows = 10000;

// Thrown by the readers below for the first field at fault and caught in RunEconomyCommand, which
// prints the message and exits with 2. It does not derive from std::exception, so only a handler
// that names it will catch it.
struct RequestError {
    std::string message;
};

// Since it never returns, callers can test a pointer, call Bad and dereference the pointer on the
// next line without an else branch.
[[noreturn]] void Bad(const std::string& field, const std::string& problem) {
    throw RequestError{field + ": " + problem};
}

// Names a JSON type for messages. The library's type_name() says "number" for integers and
// fractions alike, so integers are told apart first; a 2.5 given for a level then reads "expected
// an integer, got number".
std::string Kind(const json& v) {
    if (v.is_number_integer()) return "integer";
    if (v.is_number_float()) return "number";
    return v.type_name();
}

// Checks the fields of one request object and refuses the ones it does not
// know, so a misspelt field is reported instead of silently ignored.
class Fields {
public:
    // Keeps a reference to the object, not a copy, so the parsed request has to outlive the
    // reader. The root is given an empty path, which makes Name return the bare key instead of one
    // with a leading dot.
    Fields(const json& object, std::string path) : m_object(object), m_path(std::move(path)) {
        if (!m_object.is_object()) Bad(m_path, "expected an object, got " + Kind(m_object));
    }
    ~Fields() = default;

    std::string Name(std::string_view key) const {
        return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    }
    // Returns nullptr for an absent field, but a pointer to a JSON null for one written as null,
    // which the type checks then refuse. The key counts as known even when it is absent.
    const json* Get(std::string_view key) {
        m_known.insert(std::string(key));
        auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }
    // Has to run after the last Get on the object, because a field nobody has asked for yet is
    // reported as unknown.
    void Done() const {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_known.contains(it.key())) Bad(Name(it.key()), "unknown field");
        }
    }

private:
    const json& m_object;
    std::string m_path;
    std::set<std::string, std::less<>> m_known;
};

// Reads an integer within min..max inclusive. A fraction is refused even when its value is whole,
// such as 3.0. The range also makes the callers' casts to int32_t lossless, since none of them
// passes a max above INT32_MAX.
int64_t Int(const json& v, const std::string& field, int64_t min, int64_t max) {
    if (!v.is_number_integer()) Bad(field, "expected an integer, got " + Kind(v));
    // Values above the int64_t range are stored unsigned and would wrap when read as signed:
    // 18446744073709551615 would turn into -1 and be reported as such. The comparison casts max to
    // unsigned, so max must not be negative.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(max)) {
        Bad(field, v.dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    const auto value = v.get<int64_t>();
    if (value < min || value > max) {
        Bad(field, std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    return value;
}

// Accepts a JSON integer or a decimal string. An integer literal too large for 64 bits is parsed
// as a floating-point number and refused here, so larger amounts have to be sent as strings. The
// sign is left to the caller; Answer refuses negative values under "amounts".
core::BigInteger Money(const json& v, const std::string& field) {
    if (v.is_number_integer()) return core::BigInteger::Parse(v.dump());
    if (!v.is_string()) Bad(field, "expected a decimal string, got " + Kind(v));
    auto parsed = core::BigInteger::TryParse(v.get<std::string>());
    if (!parsed) Bad(field, "not a decimal integer: " + v.dump());
    return *parsed;
}

// Hands back the same reference it was given, so a caller can check and bind in one line without
// copying the array.
const json& Array(const json& v, const std::string& field) {
    if (!v.is_array()) Bad(field, "expected an array, got " + Kind(v));
    return v;
}

std::string Index(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

// A float as the shortest decimal that reads back as the same float.
ojson Float(float f) {
    // Nine significant digits are enough to identify any float. Going through text drops the
    // digits that widening to double would add: 0.1f is 0.10000000149011612 as a double and is
    // answered as 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return ojson(std::strtod(text, nullptr));
}

// Changes config in place. The two cost tables are replaced as a whole, while stations are merged
// field by field over the station with the same index. Validate runs last, on the combined result.
void ApplyConfigOverrides(const json& overrides, GameConfig& config) {
    Fields f(overrides, "config");
    auto& g = config.game;
    if (const json* v = f.Get("baseXpToLevelUp")) {
        g.baseXpToLevelUp = static_cast<int32_t>(Int(*v, f.Name("baseXpToLevelUp"), 1, INT32_MAX));
    }
    // Replaces one cost table if the request has it and leaves it alone otherwise. Entries beyond
    // the known upgrade types are allowed and kept, but each of them still has to lie within
    // 1..INT32_MAX.
    auto table = [&](std::string_view key, std::vector<int32_t>& out) {
        if (const json* v = f.Get(key)) {
            const std::string field = f.Name(key);
            const json& a = Array(*v, field);
            if (a.size() < static_cast<size_t>(Game::kUpgradeTypeCount)) {
                Bad(field, "has " + std::to_string(a.size()) + " entries, needs at least " +
                               std::to_string(Game::kUpgradeTypeCount));
            }
            out.clear();
            for (size_t i = 0; i < a.size(); ++i)
                out.push_back(static_cast<int32_t>(Int(a[i], Index(field, i), 1, INT32_MAX)));
        }
    };
    table("upgradeBaseCost", g.upgradeBaseCost);
    table("upgradeCostMultiplier", g.upgradeCostMultiplier);
    // Checked after both tables are read, because a request may override just one of them: seven
    // base costs against five multipliers from the content are refused here.
    if (g.upgradeCostMultiplier.size() < g.upgradeBaseCost.size()) {
        Bad("config.upgradeCostMultiplier",
            "needs at least as many entries as upgradeBaseCost (" + std::to_string(g.upgradeBaseCost.size()) + ")");
    }
    if (const json* v = f.Get("farmConfigs")) {
        const std::string field = f.Name("farmConfigs");
        const json& a = Array(*v, field);
        if (a.empty()) Bad(field, "needs at least one station");
        // Collected in a separate list because g.farmConfigs still supplies the defaults during
        // the loop. The new list also sets the number of stations: to change only the third of
        // five, send two empty objects, the change and two more empty objects. Sending three
        // entries would drop the last two stations.
        std::vector<Game::FarmConfig> farms;
        for (size_t i = 0; i < a.size(); ++i) {
            Fields sf(a[i], Index(field, i));
            // Stations beyond the content's list start from its last one.
            Game::FarmConfig farm = i < g.farmConfigs.size() ? g.farmConfigs[i] : g.farmConfigs.back();
            const bool added = i >= g.farmConfigs.size();
            // A field left out keeps the content's value, but only for a station the content has.
            // An added station must state all three values, since its starting copy belongs to
            // another station.
            auto read = [&](std::string_view key, int32_t& out, int64_t min, int64_t max) {
                const json* fv = sf.Get(key);
                if (fv) {
                    out = static_cast<int32_t>(Int(*fv, sf.Name(key), min, max));
                } else if (added) {
                    Bad(sf.Name(key), "missing (the station is not in the content)");
                }
            };
            read("unlockLevel", farm.unlockLevel, 1, INT32_MAX);
            read("baseUnlockCost", farm.baseUnlockCost, 0, INT32_MAX);
            read("unlockCostMultiplier", farm.unlockCostMultiplier, 0, 1000);
            sf.Done();
            farms.push_back(farm);
        }
        g.farmConfigs = std::move(farms);
        // Kept equal to the list's length, so that the count and the list can't disagree after an
        // override.
        g.maxFarmCount = static_cast<int32_t>(g.farmConfigs.size());
    }
    f.Done();
    // A combination that Validate rejects is turned into a RequestError, so it exits with 2 like
    // any other bad field. A ConfigError would get past the handler around Answer, which catches
    // only RequestError.
    try {
        config.Validate("request");
    } catch (const Game::ConfigError& e) {
        throw RequestError{e.what()};
    }
}

// An unset unlockedFarmCount means the count is worked out from the stations listed, and an unset
// secondsAway makes the "offline" answer null.
struct Player {
    int32_t level = 1;
    core::BigInteger coins;
    std::optional<int32_t> unlockedFarmCount;
    std::optional<double> secondsAway;
};

// A request without a player gets the defaults. farmCount is the number of stations after the
// overrides, so unlockedFarmCount may include stations the request itself added.
Player ReadPlayer(const json* v, int32_t farmCount) {
    Player p;
    if (!v) return p;
    Fields f(*v, "player");
    if (const json* x = f.Get("level")) p.level = static_cast<int32_t>(Int(*x, "player.level", 1, kMaxPlayerLevel));
    if (const json* x = f.Get("coins")) p.coins = Money(*x, "player.coins");
    if (const json* x = f.Get("unlockedFarmCount")) {
        p.unlockedFarmCount = static_cast<int32_t>(Int(*x, "player.unlockedFarmCount", 1, farmCount));
    }
    if (const json* x = f.Get("secondsAway")) {
        // The type test comes first because get<double>() on a string throws the JSON library's
        // own exception, which the handler around Answer does not catch.
        if (!x->is_number() || !std::isfinite(x->get<double>())) {
            Bad("player.secondsAway", "expected a number of seconds, got " + Kind(*x));
        }
        p.secondsAway = x->get<double>();
    }
    f.Done();
    return p;
}

// upgradeLevels holds one entry per upgrade type and is indexed by UpgradeType, so the request has
// to list the levels in that enum's order.
struct StationRequest {
    int32_t farmIndex = 0;
    std::vector<int32_t> upgradeLevels;
    int32_t laneCount = 1;
};

// Keeps the order of the request, which is also the order of the answers. The indices need not be
// consecutive or sorted.
std::vector<StationRequest> ReadStations(const json* v, int32_t farmCount) {
    std::vector<StationRequest> out;
    if (!v) return out;
    const json& a = Array(*v, "stations");
    std::set<int32_t> seen;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string field = Index("stations", i);
        Fields f(a[i], field);
        StationRequest s;
        const json* idx = f.Get("farmIndex");
        if (!idx) Bad(f.Name("farmIndex"), "missing");
        s.farmIndex = static_cast<int32_t>(Int(*idx, f.Name("farmIndex"), 0, farmCount - 1));
        // Answer writes each station into a table by its index, so a second entry for the same
        // station would overwrite the levels of the first.
        if (!seen.insert(s.farmIndex).second) Bad(f.Name("farmIndex"), "station listed twice");
        s.upgradeLevels.assign(Game::kUpgradeTypeCount, 0);
        if (const json* levels = f.Get("upgradeLevels")) {
            const json& la = Array(*levels, f.Name("upgradeLevels"));
            if (la.size() != static_cast<size_t>(Game::kUpgradeTypeCount)) {
                Bad(f.Name("upgradeLevels"),
                    "expected 5 levels (UnlockedVehicle, SpawnRate, TollTier, UnlockedLanes, "
                    "CashRate), got " +
                        std::to_string(la.size()));
            }
            for (size_t t = 0; t < la.size(); ++t) {
                s.upgradeLevels[t] =
                    static_cast<int32_t>(Int(la[t], Index(f.Name("upgradeLevels"), t), 0, kMaxUpgradeLevel));
            }
        }
        // One lane exists before any upgrade, so lane level 0 gives 1 lane and level 3 gives 4. An
        // explicit laneCount replaces this, and its upper limit is one above the highest level for
        // the same reason.
        s.laneCount = s.upgradeLevels[static_cast<size_t>(UpgradeType::UnlockedLanes)] + 1;
        if (const json* lanes = f.Get("laneCount")) {
            s.laneCount = static_cast<int32_t>(Int(*lanes, f.Name("laneCount"), 1, kMaxUpgradeLevel + 1));
        }
        f.Done();
        out.push_back(std::move(s));
    }
    return out;
}

// Takes the configuration by value, so the overrides touch only this copy. They are applied first
// because the number of stations limits what the player and stations may name. The whole request
// is read and checked before anything is computed.
ojson Answer(const json& request, GameConfig config) {
    Fields root(request, "");
    if (const json* overrides = root.Get("config")) ApplyConfigOverrides(*overrides, config);
    const int32_t farmCount = config.GetMaxFarmCount();
    Player player = ReadPlayer(root.Get("player"), farmCount);
    const std::vector<StationRequest> stations = ReadStations(root.Get("stations"), farmCount);

    std::optional<std::pair<int32_t, int32_t>> xpLevels;
    if (const json* v = root.Get("xpLevels")) {
        const json& a = Array(*v, "xpLevels");
        if (a.size() != 2) Bad("xpLevels", "expected [first, last]");
        const auto first = static_cast<int32_t>(Int(a[0], "xpLevels[0]", 1, kMaxPlayerLevel));
        const auto last = static_cast<int32_t>(Int(a[1], "xpLevels[1]", first, kMaxPlayerLevel));
        // Both ends are included, so [1, 10000] has a difference of 9999 and passes, while [1,
        // 10001] is refused. The difference can't be negative, because last was read with first as
        // its minimum.
        if (last - first >= kMaxXpRows) Bad("xpLevels", "at most " + std::to_string(kMaxXpRows) + " levels at once");
        xpLevels = {first, last};
    }
    struct AmountRequest {
        core::BigInteger value;
        int32_t significant = 3;
        int32_t decimals = 3;
    };
    std::vector<AmountRequest> amounts;
    if (const json* v = root.Get("amounts")) {
        const json& a = Array(*v, "amounts");
        for (size_t i = 0; i < a.size(); ++i) {
            Fields f(a[i], Index("amounts", i));
            AmountRequest r;
            const json* value = f.Get("value");
            if (!value) Bad(f.Name("value"), "missing");
            r.value = Money(*value, f.Name("value"));
            if (r.value.Sign() < 0) Bad(f.Name("value"), "amounts on screen are never negative");
            if (const json* x = f.Get("significantNumbers"))
                r.significant = static_cast<int32_t>(Int(*x, f.Name("significantNumbers"), 1, 9));
            if (const json* x = f.Get("decimalCount"))
                r.decimals = static_cast<int32_t>(Int(*x, f.Name("decimalCount"), 0, 9));
            f.Done();
            amounts.push_back(std::move(r));
        }
    }
    root.Done();

    // Without a count from the player, the highest station listed decides: stations 0 and 3 mean 4
    // are unlocked. An explicit count takes precedence, and a station at or past it is refused, so
    // a count of 2 allows only indices 0 and 1.
    int32_t unlocked = 1;
    for (const StationRequest& s : stations) unlocked = std::max(unlocked, s.farmIndex + 1);
    if (player.unlockedFarmCount) {
        for (size_t i = 0; i < stations.size(); ++i) {
            if (stations[i].farmIndex >= *player.unlockedFarmCount) {
                Bad(Index("stations", i) + ".farmIndex", "station " + std::to_string(stations[i].farmIndex) +
                                                             " is not unlocked (player.unlockedFarmCount is " +
                                                             std::to_string(*player.unlockedFarmCount) + ")");
            }
        }
        unlocked = *player.unlockedFarmCount;
    }

    Game::UpgradeLevelTable levels;
    levels.unlockedFarmCount = unlocked;
    for (const StationRequest& s : stations) {
        auto& st = levels.station(s.farmIndex);
        st.upgrades = s.upgradeLevels;
        // Every toll-tier level raises every lane; new lanes start from 0 but
        // nothing in this report depends on a single lane's level.
        st.lanes.assign(static_cast<size_t>(s.laneCount), s.upgradeLevels[static_cast<size_t>(UpgradeType::TollTier)]);
    }
    // Upgrade reads levels through one shared source, so the destructor detaches it even when the
    // code below throws. attach is declared after levels and therefore destroyed before it, which
    // keeps the source from pointing at a dead table.
    struct Attach {
        explicit Attach(const Game::IUpgradeLevels* source) {
            Upgrade::ClearVehicleGains();
            Upgrade::SetLevelSource(source);
        }
        ~Attach() {
            Upgrade::SetLevelSource(nullptr);
            Upgrade::ClearVehicleGains();
        }
    } attach(&levels);
    // Comes after the source is attached and before the loop below asks for the first gain, since
    // Attach has just cleared the gains.
    Upgrade::AddVehicleGains();

    ojson answer;
    answer["stations"] = ojson::array();
    for (const StationRequest& s : stations) {
        const int32_t farm = s.farmIndex;
        ojson st;
        st["farmIndex"] = farm;
        const float spawn = Upgrade::GetSpawnRate(farm);
        const float booth = Upgrade::GetTollSpeedRate(farm);
        const int32_t lanes = Upgrade::GetUnlockedLanes(farm);
        st["spawnRate"] = Float(spawn);
        st["tollSpeedRate"] = Float(booth);
        st["paymentDuration"] = Float(Economy::PaymentDuration(booth));
        st["fillingRate"] = Float(Economy::FillingRate(spawn, lanes, booth));
        st["boothPicture"] = Economy::BoothPicture(Upgrade::GetTollTier(farm));
        ojson gains = ojson::array();
        for (int32_t v = 0; v < Upgrade::GetUnlockedVehicle(farm); ++v)
            gains.push_back(Upgrade::GetVehicleGain(v, farm).ToString());
        st["gains"] = std::move(gains);
        const core::BigInteger income = Upgrade::GetFarmIncome(farm);
        st["income"] = income.ToString();
        st["incomeText"] = Economy::IncomeText(income);
        ojson next = ojson::array();
        for (UpgradeType t : Game::kAllUpgradeTypes) {
            // Prices the level after the current one, so a station at level 0 shows the cost of
            // level 1.
            const core::BigInteger cost = config.GetUpgradeCost(t, s.upgradeLevels[static_cast<size_t>(t)] + 1, farm);
            next.push_back({{"type", std::string(Game::UpgradeTypeName(t))},
                            {"cost", cost.ToString()},
                            {"caption", Economy::UpgradeCaption(cost)}});
        }
        st["nextUpgrade"] = std::move(next);
        answer["stations"].push_back(std::move(st));
    }

    const core::BigInteger total = Upgrade::GetOfflineEarning();
    answer["totalIncome"] = total.ToString();
    if (player.secondsAway) {
        // Two kinds of null can appear here: "offline" itself is null when the request gave no
        // secondsAway, while "gain" is null when an offer was computed but carries no amount.
        const Economy::OfflineEarning offer = Economy::ComputeOfflineEarning(*player.secondsAway, total);
        answer["offline"] = {{"popup", offer.popup},
                             {"gain", offer.gain ? ojson(offer.gain->ToString()) : ojson(nullptr)}};
    } else {
        answer["offline"] = nullptr;
    }
    // Stations are counted from 0, so the number unlocked is also the index of the next one: with
    // 3 unlocked, station 3 is next.
    if (unlocked < farmCount) {
        const core::BigInteger cost = config.GetFarmCost(unlocked);
        answer["nextFarm"] = {{"index", unlocked},
                              {"cost", cost.ToString()},
                              {"unlockLevel", config.GetFarmUnlockLevel(unlocked)},
                              {"unlockable", config.IsFarmUnlockable(unlocked, player.level, player.coins)}};
    } else {
        answer["nextFarm"] = nullptr;  // every station is owned
    }
    answer["xpTable"] = ojson::array();
    if (xpLevels) {
        for (int32_t level = xpLevels->first; level <= xpLevels->second; ++level) {
            const core::BigInteger xp = Economy::NeededXP(level, config.game.baseXpToLevelUp);
            answer["xpTable"].push_back({{"level", level},
                                         {"xpMax", xp.ToString()},
                                         {"xpMaxText", Game::MathHelper::ConvertToEngineeringNotation(xp, 3, 3)}});
        }
    }
    answer["amounts"] = ojson::array();
    for (const AmountRequest& a : amounts) {
        // The doubled braces make an object with one field. With a single pair, the JSON library
        // would build an array of two strings.
        answer["amounts"].push_back(
            {{"text", Game::MathHelper::ConvertToEngineeringNotation(a.value, a.significant, a.decimals)}});
    }
    return answer;
}

constexpr const char* kUsage =
    "usage: tollway economy [--in FILE] [--config FILE]\n"
    "  Reads a JSON request on stdin (or FILE) and writes the economy report as JSON.\n"
    "  --config FILE  tuning file to start from (default: the content's config.json)\n";

}  // namespace

// Exits with 0 after a report or --help, with 1 when the configuration can't be loaded or the
// output can't be flushed, and with 2 for a bad option or request.
int RunEconomyCommand(int argc, char** argv) {
    std::string inPath;
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that stands last without its value fails the i + 1 test and ends in the error
        // branch below, hence "unknown or incomplete".
        if ((arg == "--in" || arg == "--config") && i + 1 < argc) {
            (arg == "--in" ? inPath : configPath) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tollway economy: unknown or incomplete option: %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    GameConfig config;
    try {
        if (configPath.empty()) {
            config = Game::VeltraneRemoteData::LoadShippedConfig();
        } else {
            config = GameConfig::LoadFromFile(configPath);
        }
    } catch (const Game::ConfigError& e) {
        std::fprintf(stderr, "tollway economy: %s\n", e.what());
        return 1;
    }

    // A request is a few lines of JSON; /dev/zero or a huge file is refused
    // instead of being pulled into memory.
    constexpr size_t kMaxRequestBytes = size_t{1} << 20;
    std::string text;
    if (inPath.empty()) {
        // Asks for one byte more than allowed, which tells a request of exactly the limit from a
        // longer one: 1048576 bytes pass, and a 1048577th byte means it is too large.
        text.resize(kMaxRequestBytes + 1);
        std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(std::cin.gcount()));
        if (text.size() > kMaxRequestBytes) {
            std::fprintf(stderr, "tollway economy: request: larger than %zu bytes\n", kMaxRequestBytes);
            return 2;
        }
    } else {
        engine::Files::ReadResult file = engine::Files::ReadBounded(inPath, kMaxRequestBytes, "a request");
        if (!file.ok()) {
            std::fprintf(stderr, "tollway economy: --in: cannot read %s: %s\n", inPath.c_str(),
                         file.status == engine::Files::ReadStatus::Missing ? "no such file" : file.error.c_str());
            return 2;
        }
        text = std::move(file.bytes);
    }

    json request;
    try {
        request = json::parse(text);
    } catch (const json::parse_error& e) {
        std::fprintf(stderr, "tollway economy: request: not valid JSON: %s\n", e.what());
        return 2;
    }
    try {
        // The answer is complete before the first byte is printed, so a refused request leaves
        // stdout empty.
        const ojson answer = Answer(request, std::move(config));
        std::fputs((answer.dump(2) + "\n").c_str(), stdout);
        // Flushing here brings a failed write, such as one to a full disk, into the exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const RequestError& e) {
        std::fprintf(stderr, "tollway economy: %s\n", e.message.c_str());
        return 2;
    }
}

}  // namespace tools

// Loading, validation and price functions of the game configuration.
#include "data/GameConfig.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/GameDatas.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Game {

namespace {

using nlohmann::json;

// Turns the JSON configuration into a checked GameConfig and answers price and unlock questions
// from it. LoadFromContent, LoadFromFile, Parse and FromJson each hand over to the next; FromJson
// then runs one ObjectReader per section and finishes with Validate, which checks rules that span
// several fields. Bad content surfaces as a ConfigError naming the file and, past the JSON syntax,
// the field. The price functions rely on the table sizes and ranges established here and compute
// in BigInteger, because costs grow exponentially.
std::string TypeName(const json& v) {
    if (v.is_number_integer()) return "integer";
    if (v.is_number_float()) return "number";
    return v.type_name();
}

// Reads one JSON object field by field, refusing wrong types, out-of-range
// values and fields it does not know, so a typo in the content never passes
// silently as a default.
class ObjectReader {
public:
    // Keeps a reference to the JSON object and a view of the file name, so both must outlive the
    // reader. Anything but an object is refused here, before a field is looked up.
    ObjectReader(const json& object, std::string path, std::string_view file)
        : m_object(object), m_path(std::move(path)), m_file(file) {
        if (!m_object.is_object()) Fail(m_path, "expected an object, got " + TypeName(m_object));
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ConfigError(std::string(m_file) + ": " + field + ": " + problem);
    }

    // Builds the full path used in messages: "maxFarmCount" under "game" gives
    // "game.maxFarmCount". The root reader has an empty path, so its keys stand alone without a
    // leading dot.
    std::string Field(std::string_view key) const {
        return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    }

    // Notes the key as known even if it is absent, which is what RejectUnknown later compares
    // against. A null return means an optional field is absent; with required set, the call either
    // returns a value or throws. An explicit JSON null counts as present and then fails the
    // caller's type check.
    const json* Find(std::string_view key, bool required) {
        m_known.insert(std::string(key));
        auto it = m_object.find(key);
        if (it == m_object.end()) {
            if (required) Fail(Field(key), "missing");
            return nullptr;
        }
        return &*it;
    }

    // Works in 64 bits so that the range test comes before the narrowing to 32 bits. The bounds
    // must therefore lie within int32_t, or the last cast could change the value. A number written
    // as 3.0 is a float in JSON and is refused.
    int32_t ToInt(const json& v, const std::string& field, int64_t min, int64_t max) const {
        if (!v.is_number_integer()) Fail(field, "expected an integer, got " + TypeName(v));
        int64_t value = 0;
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            // An unsigned value beyond int64_t is capped instead of wrapping to a negative number
            // that might pass the range test: 18446744073709551615 becomes 9223372036854775807,
            // which is still above an int32_t limit.
            value = u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                                   : static_cast<int64_t>(u);
        } else {
            value = v.get<int64_t>();
        }
        if (value < min || value > max) {
            Fail(field, std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        }
        return static_cast<int32_t>(value);
    }

    float ToFloat(const json& v, const std::string& field, float min, float max) const {
        if (!v.is_number()) Fail(field, "expected a number, got " + TypeName(v));
        const auto value = v.get<float>();
        // The finite test matters because a number too large for a float, such as 1e39, becomes
        // infinite. Whole numbers are accepted here, so 5 and 5.0 read the same.
        if (!std::isfinite(value) || value < min || value > max) {
            std::ostringstream text;
            text << v.dump() << " is outside " << min << ".." << max;
            Fail(field, text.str());
        }
        return value;
    }

    // An absent optional field leaves out untouched, so the default in the settings struct stands.
    // Float, Bool and String work the same way.
    void Int(std::string_view key, int32_t& out, bool required, int64_t min = std::numeric_limits<int32_t>::min(),
             int64_t max = std::numeric_limits<int32_t>::max()) {
        if (const json* v = Find(key, required)) out = ToInt(*v, Field(key), min, max);
    }

    // The default minimum of 0 refuses negative values, which suits the delays and durations read
    // with it; a caller that needs another range passes its own.
    void Float(std::string_view key, float& out, bool required, float min = 0.0f,
               float max = std::numeric_limits<float>::max()) {
        if (const json* v = Find(key, required)) out = ToFloat(*v, Field(key), min, max);
    }

    void Bool(std::string_view key, bool& out, bool required) {
        if (const json* v = Find(key, required)) {
            if (!v->is_boolean()) Fail(Field(key), "expected true or false, got " + TypeName(*v));
            out = v->get<bool>();
        }
    }

    void String(std::string_view key, std::string& out, bool required, bool allowEmpty) {
        if (const json* v = Find(key, required)) {
            if (!v->is_string()) Fail(Field(key), "expected a string, got " + TypeName(*v));
            out = v->get<std::string>();
            if (!allowEmpty && out.empty()) Fail(Field(key), "must not be empty");
        }
    }

    // A colour has no optional form: a missing key throws inside Find, so v is not null below. An
    // array takes 3 or 4 numbers from 0 to 1, and alpha stays 1 when left out, so [1, 0.5, 0] is
    // an opaque orange.
    void Colour(std::string_view key, engine::Color& out) {
        const json* v = Find(key, true);
        const std::string field = Field(key);
        if (v->is_string()) {
            if (!engine::Color::TryFromHex(v->get<std::string>(), out)) {
                Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + v->dump());
            }
            return;
        }
        if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
            float c[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < v->size(); ++i)
                c[i] = ToFloat((*v)[i], field + "[" + std::to_string(i) + "]", 0.0f, 1.0f);
            out = engine::Color(c[0], c[1], c[2], c[3]);
            return;
        }
        Fail(field, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1, got " + TypeName(*v));
    }

    // Returns a reference into the parsed document, valid only while that document lives. minSize
    // is a lower bound only; longer arrays pass and the callers read all their entries.
    const json& Array(std::string_view key, size_t minSize) {
        const json* v = Find(key, true);
        if (!v->is_array()) Fail(Field(key), "expected an array, got " + TypeName(*v));
        if (v->size() < minSize) {
            Fail(Field(key),
                 "has " + std::to_string(v->size()) + " entries, needs at least " + std::to_string(minSize));
        }
        return *v;
    }

    // Everything read must have been asked for.
    void RejectUnknown() const {
        // Call this last, after each field has been asked for: a key that has not yet gone through
        // Find is reported as unknown, even if it is valid.
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!m_known.contains(it.key())) Fail(Field(it.key()), "unknown field");
        }
    }

    const std::string& path() const { return m_path; }

private:
    const json& m_object;
    std::string m_path;
    std::string_view m_file;
    std::set<std::string, std::less<>> m_known;
};

void ReadApplication(ObjectReader& r, ApplicationConfig& a) {
    r.String("jsonID", a.jsonID, false, true);
    r.Int("targetFrameRate", a.targetFrameRate, false, 1, 1000);
    r.Bool("enableRemoteSettings", a.enableRemoteSettings, false);
    r.Bool("enableAnalytics", a.enableAnalytics, false);
    r.Bool("enableAds", a.enableAds, false);
    r.Bool("enableFacebook", a.enableFacebook, false);
    r.Bool("enableOfflineEarning", a.enableOfflineEarning, false);
    r.Int("splashScreenDuration", a.splashScreenDuration, false, 0, 60);
    r.RejectUnknown();
}

void ReadAds(ObjectReader& r, AdsSettings& a) {
    r.Int("lifetimeCollectBeforeInterstitial", a.lifetimeCollectBeforeInterstitial, false, 0);
    r.Float("delayBetweenInterstitials", a.delayBetweenInterstitials, false);
    r.Float("delayFirstInterstitial", a.delayFirstInterstitial, false);
    r.RejectUnknown();
}

void ReadGame(ObjectReader& r, GameSettings& g, std::string_view file) {
    r.Int("baseXpToLevelUp", g.baseXpToLevelUp, false, 1);
    r.Int("maxFarmCount", g.maxFarmCount, false, 1, GameSettings::kMaxFarmCountLimit);

    const json& farms = r.Array("farmConfigs", 1);
    // Cleared first so that the entries from the file replace whatever the list held instead of
    // being added after it.
    g.farmConfigs.clear();
    for (size_t i = 0; i < farms.size(); ++i) {
        // Each station gets its own reader, so its keys are tracked separately and errors carry
        // the index, as in "game.farmConfigs[2].unlockLevel".
        ObjectReader fr(farms[i], r.Field("farmConfigs") + "[" + std::to_string(i) + "]", file);
        FarmConfig f;
        fr.String("stationBanner", f.stationBanner, true, false);
        fr.Colour("stationBGColor", f.stationBGColor);
        fr.Colour("gradientColor", f.gradientColor);
        fr.Int("unlockLevel", f.unlockLevel, true, 1);
        fr.Int("baseUnlockCost", f.baseUnlockCost, true, 0);
        // GetFarmCost uses this as a power of ten, so the limit of 1000 also bounds how many
        // digits a station price can reach.
        fr.Int("unlockCostMultiplier", f.unlockCostMultiplier, true, 0, 1000);
        fr.RejectUnknown();
        g.farmConfigs.push_back(std::move(f));
    }

    // Reads a table of integers that must each be at least 1, replacing the old contents. A zero
    // price or multiplier would make upgrades free, since GetUpgradeCost multiplies the two
    // together.
    auto intTable = [&](std::string_view key, std::vector<int32_t>& out, size_t minSize) {
        const json& a = r.Array(key, minSize);
        out.clear();
        for (size_t i = 0; i < a.size(); ++i) {
            out.push_back(
                r.ToInt(a[i], r.Field(key) + "[" + std::to_string(i) + "]", 1, std::numeric_limits<int32_t>::max()));
        }
    };
    intTable("upgradeBaseCost", g.upgradeBaseCost, kUpgradeTypeCount);
    intTable("upgradeCostMultiplier", g.upgradeCostMultiplier, kUpgradeTypeCount);

    // One duration per booster, in the order of the BoosterType values, since the type is the
    // index: entry 0 is for AlienInvasion and entry 2 for Buldozer.
    const json& boosters = r.Array("boosterTimer", 3);
    g.boosterTimer.clear();
    for (size_t i = 0; i < boosters.size(); ++i) {
        g.boosterTimer.push_back(r.ToFloat(boosters[i], r.Field("boosterTimer") + "[" + std::to_string(i) + "]", 0.0f,
                                           std::numeric_limits<float>::max()));
    }

    r.Float("limitedBoosterTimer", g.limitedBoosterTimer, true);
    r.Float("delayFirstLimitedBooster", g.delayFirstLimitedBooster, true);
    r.Float("delayBetweenLimitedBooster", g.delayBetweenLimitedBooster, true);
    r.Float("delayFirstStrip", g.delayFirstStrip, true);
    r.Float("delayBetweenStrips", g.delayBetweenStrips, true);
    // For a float, min() is the smallest positive normal value, not the most negative one, so this
    // bound refuses zero as well as negative times.
    r.Float("timeBetweenVips", g.timeBetweenVips, false, std::numeric_limits<float>::min());
    r.Int("upgradeViaRewardedMinDelay", g.upgradeViaRewardedMinDelay, false, 0);
    r.Int("upgradeViaRewardedPercentage", g.upgradeViaRewardedPercentage, false, 0, 100);
    r.Bool("navigationButtons", g.navigationButtons, false);
    r.Bool("furyMode", g.furyMode, false);
    r.Bool("useMissions", g.useMissions, false);
    r.Int("jackpotMode", g.jackpotMode, false);

    const json& prizes = r.Array("jackpotMultipliers", 1);
    g.jackpotMultipliers.clear();
    for (size_t i = 0; i < prizes.size(); ++i) {
        ObjectReader pr(prizes[i], r.Field("jackpotMultipliers") + "[" + std::to_string(i) + "]", file);
        JackpotGain p;
        // Each chance is limited to 0..100 on its own; the sum over the table is looked at later,
        // in Validate.
        pr.Int("chance", p.chance, true, 0, 100);
        pr.Int("multiplier", p.multiplier, true, 1);
        pr.String("sprite", p.sprite, true, false);
        pr.RejectUnknown();
        g.jackpotMultipliers.push_back(std::move(p));
    }
    r.RejectUnknown();
}

}  // namespace

// Walks the table with a running sum and returns the first prize whose sum exceeds randValue. With
// chances 50, 30 and 20, a draw of 49 gives the first prize, 50 the second (sum 80) and 80 the
// third (sum 100). A draw at or past the total falls back to the first prize. The reference points
// into jackpotMultipliers and ends with it.
const JackpotGain& GameSettings::GetJackpotGain(int32_t randValue) const {
    if (jackpotMultipliers.empty()) throw std::logic_error("jackpot table is empty");
    int64_t sum = 0;
    for (const JackpotGain& prize : jackpotMultipliers) {
        sum += prize.chance;
        if (sum > randValue) return prize;
    }
    return jackpotMultipliers.front();
}

GameConfig GameConfig::LoadFromContent() {
    return LoadFromFile(engine::Paths::contentPath() + "/" + std::string(kFileName));
}

GameConfig GameConfig::LoadFromFile(const std::string& path) {
    // A designer's --config may name anything: a FIFO, a device, a huge file.
    const engine::Files::ReadResult file = engine::Files::ReadBounded(path, kMaxFileBytes, "a configuration file");
    // A missing file gets its own message; other read failures, including a file over the size
    // limit, carry the reader's error text.
    if (file.status == engine::Files::ReadStatus::Missing)
        throw ConfigError(path + ": cannot open the configuration file");
    if (!file.ok()) throw ConfigError(path + ": cannot read the configuration file: " + file.error);
    return Parse(file.bytes, path);
}

GameConfig GameConfig::Parse(std::string_view text, std::string_view fileName) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ConfigError(std::string(fileName) + ": not valid JSON: " + e.what());
    }
    return FromJson(document, fileName);
}

GameConfig GameConfig::FromJson(const json& document, std::string_view fileName) {
    // Starts from the struct defaults, which the sections below overwrite field by field. A throw
    // on the way drops this local object, so callers never receive a half-read configuration.
    GameConfig config;
    ObjectReader root(document, "", fileName);
    {
        // The three sections are required, so Find throws rather than returning null and the
        // dereference below needs no test.
        const json* v = root.Find("application", true);
        ObjectReader r(*v, "application", fileName);
        ReadApplication(r, config.application);
    }
    {
        const json* v = root.Find("ads", true);
        ObjectReader r(*v, "ads", fileName);
        ReadAds(r, config.ads);
    }
    {
        const json* v = root.Find("game", true);
        ObjectReader r(*v, "game", fileName);
        ReadGame(r, config.game, fileName);
    }
    root.RejectUnknown();
    // Runs after all sections are filled, because it compares fields with each other, such as
    // maxFarmCount with the number of stations.
    config.Validate(fileName);
    return config;
}

// Checks the finished settings rather than the JSON, so it does not depend on which reader filled
// them. It throws at the first broken rule; only the jackpot total is let through with a warning.
void GameConfig::Validate(std::string_view fileName) const {
    auto fail = [&](const std::string& field, const std::string& problem) {
        throw ConfigError(std::string(fileName) + ": " + field + ": " + problem);
    };
    const GameSettings& g = game;
    if (g.baseXpToLevelUp < 1) fail("game.baseXpToLevelUp", "must be at least 1");
    if (g.farmConfigs.empty()) fail("game.farmConfigs", "needs at least one station");
    if (g.maxFarmCount < 1 || g.maxFarmCount > GameSettings::kMaxFarmCountLimit) {
        fail("game.maxFarmCount",
             std::to_string(g.maxFarmCount) + " is outside 1.." + std::to_string(GameSettings::kMaxFarmCountLimit));
    }
    // Stations without a save record could be unlocked but not stored.
    if (g.maxFarmCount < static_cast<int32_t>(g.farmConfigs.size())) {
        fail("game.maxFarmCount", std::to_string(g.maxFarmCount) + " is below the " +
                                      std::to_string(g.farmConfigs.size()) + " stations of game.farmConfigs");
    }
    for (size_t i = 0; i < g.farmConfigs.size(); ++i) {
        const FarmConfig& f = g.farmConfigs[i];
        const std::string field = "game.farmConfigs[" + std::to_string(i) + "]";
        if (f.unlockLevel < 1) fail(field + ".unlockLevel", "must be at least 1");
        if (f.baseUnlockCost < 0) fail(field + ".baseUnlockCost", "must not be negative");
        if (f.unlockCostMultiplier < 0) fail(field + ".unlockCostMultiplier", "must not be negative");
    }
    if (g.upgradeBaseCost.size() < static_cast<size_t>(kUpgradeTypeCount)) {
        fail("game.upgradeBaseCost", "has " + std::to_string(g.upgradeBaseCost.size()) + " entries, needs at least " +
                                         std::to_string(kUpgradeTypeCount));
    }
    // GetUpgradeCost limits its index by the base cost table alone and then uses it in both
    // tables. A shorter multiplier table would be read past its end, so it must be at least as
    // long; extra multipliers do no harm.
    if (g.upgradeCostMultiplier.size() < g.upgradeBaseCost.size()) {
        fail("game.upgradeCostMultiplier", "has " + std::to_string(g.upgradeCostMultiplier.size()) +
                                               " entries, needs at least as many as game.upgradeBaseCost (" +
                                               std::to_string(g.upgradeBaseCost.size()) + ")");
    }
    for (size_t i = 0; i < g.upgradeBaseCost.size(); ++i) {
        if (g.upgradeBaseCost[i] < 1) fail("game.upgradeBaseCost[" + std::to_string(i) + "]", "must be at least 1");
    }
    for (size_t i = 0; i < g.upgradeCostMultiplier.size(); ++i) {
        if (g.upgradeCostMultiplier[i] < 1) {
            fail("game.upgradeCostMultiplier[" + std::to_string(i) + "]", "must be at least 1");
        }
    }
    if (g.boosterTimer.size() < 3) fail("game.boosterTimer", "needs one duration per booster (3)");
    if (g.jackpotMultipliers.empty()) fail("game.jackpotMultipliers", "needs at least one prize");
    // Summed in 64 bits so that a long table cannot overflow the total.
    int64_t chances = 0;
    for (const JackpotGain& p : g.jackpotMultipliers) chances += p.chance;
    // The draw has an answer for any table (what is left past the sum goes
    // to the first prize; prizes past 100 are never drawn), so a table that
    // is off is worth a warning, not a game that does not start.
    if (chances != 100) {
        engine::log::Warning(
            "Configuration: game.jackpotMultipliers chances add up to " + std::to_string(chances) + ", not 100; " +
            (chances < 100 ? "the rest of the draws give the first prize" : "prizes past 100 are never drawn"));
    }
}

// The price is multiplier^(level - 1) * 10000^station * base cost. With base 50 and multiplier 2,
// level 4 at station 1 costs 8 * 10000 * 50 = 4,000,000. At level 1 the multiplier has no effect,
// and each further station costs 10000 times more than the one before.
core::BigInteger GameConfig::GetUpgradeCost(UpgradeType upgradeType, int32_t level, int32_t farmIndex) const {
    const auto& base = game.upgradeBaseCost;
    const auto& mult = game.upgradeCostMultiplier;
    if (base.empty() || mult.empty()) throw std::logic_error("upgrade price tables are empty");
    const auto last = static_cast<int32_t>(base.size()) - 1;
    // A type outside the table is moved to the nearest end: with 5 entries, -1 prices as 0 and 9
    // as 4.
    const int32_t t = std::max(0, std::min(static_cast<int32_t>(upgradeType), last));
    // Levels start at 1; a lower level (a damaged save) prices as the first,
    // instead of raising the multiplier to a negative power.
    const auto exponent = static_cast<uint32_t>(std::max(1, level) - 1);
    // A negative station index prices as station 0; cast directly, it would become a huge unsigned
    // exponent.
    const auto station = static_cast<uint32_t>(std::max(0, farmIndex));
    return core::BigInteger::Pow(core::BigInteger(mult[static_cast<size_t>(t)]), exponent) *
           core::BigInteger::Pow(core::BigInteger(10000), station) * core::BigInteger(base[static_cast<size_t>(t)]);
}

// The single checked way to a station's settings, used by the getters below, which therefore throw
// out_of_range for a bad index. The reference stays valid only while farmConfigs is unchanged.
const FarmConfig& GameConfig::farm(int32_t farmIndex) const {
    if (farmIndex < 0 || static_cast<size_t>(farmIndex) >= game.farmConfigs.size()) {
        throw std::out_of_range("no station " + std::to_string(farmIndex) + " in the configuration (" +
                                std::to_string(game.farmConfigs.size()) + " stations)");
    }
    return game.farmConfigs[static_cast<size_t>(farmIndex)];
}

// unlockCostMultiplier is an exponent, not a factor: a base of 25 with multiplier 6 costs 25 *
// 10^6 = 25,000,000, and multiplier 0 leaves the base cost as it is.
core::BigInteger GameConfig::GetFarmCost(int32_t farmIndex) const {
    const FarmConfig& f = farm(farmIndex);
    return core::BigInteger(f.baseUnlockCost) *
           core::BigInteger::Pow(core::BigInteger(10), static_cast<uint32_t>(std::max(0, f.unlockCostMultiplier)));
}

int32_t GameConfig::GetFarmUnlockLevel(int32_t farmIndex) const { return farm(farmIndex).unlockLevel; }

// Returns the number of configured stations, not the maxFarmCount setting. With 5 stations and
// maxFarmCount 10 the answer is 5, which keeps indexes below it valid for farm().
int32_t GameConfig::GetMaxFarmCount() const { return static_cast<int32_t>(game.farmConfigs.size()); }

// Stations open in order from index 0, so the count of open ones is the index of the next. Both
// level and coins must suffice, and coins equal to the price are enough. With every station open
// the index is past the end and farm() throws.
bool GameConfig::IsFarmUnlockable(int32_t unlockedFarmCount, int32_t level, const core::BigInteger& coins) const {
    if (level < GetFarmUnlockLevel(unlockedFarmCount)) return false;
    return GetFarmCost(unlockedFarmCount) <= coins;
}

bool GameConfig::IsFarmUnlockable(const GameDatas& datas) const {
    const int32_t next = datas.UnlockedFarmCount();
    // Answers false when there is no station left to open, before the other overload would look
    // one up and throw.
    if (next >= GetMaxFarmCount()) return false;
    return IsFarmUnlockable(next, datas.level(), datas.coins());
}

const std::string& GameConfig::GetStationBanner(int32_t farmIndex) const { return farm(farmIndex).stationBanner; }

engine::Color GameConfig::GetStationBGColor(int32_t farmIndex) const { return farm(farmIndex).stationBGColor; }

engine::Color GameConfig::GetStationGradientColor(int32_t farmIndex) const { return farm(farmIndex).gradientColor; }

// Takes a copy of the setting, so a later change to enableRemoteSettings has no effect on the hook
// until this runs again.
void GameConfig::Inititialize() { m_remoteSettingsHooked = application.enableRemoteSettings; }

void GameConfig::OnRemoteSettingsUpdate() const {
    if (m_remoteSettingsHooked) engine::log::Info("GameConfig - OnRemoteSettingsUpdate()");
}

}  // namespace Game

// Remote tuning: download, offline cache as an MS-NRBF string, rating prompt
// pacing, overrides of the configuration and the once-and-for-good A/B draw.
#include "app/VeltraneRemoteData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ApplicationManager.h"
#include "data/GameConfig.h"
#include "app/RatingPrompt.h"
#include "data/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/net/WebRequest.h"
#include "nrbf/Nrbf.h"
#include "sdk/AnalyticsManager.h"

namespace Game {

namespace {

template <class T>
void OverrideField(const nlohmann::json& object, const char* key, T& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not a boolean");
        field = it->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
        // A value past the field's range would wrap into a different one.
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                              : it->get<int64_t>() >= std::numeric_limits<T>::min() &&
                                    it->get<int64_t>() <= std::numeric_limits<T>::max();
        if (!fits) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        field = it->get<T>();
    } else {
        if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
        const double value = it->get<double>();
        if (!(std::fabs(value) <= std::numeric_limits<T>::max()))
            throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        field = static_cast<T>(value);
    }
}

// A number read from the "ratebox" object; absent keys read as 0.
double Number(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return 0;
    if (!it->is_number()) throw std::runtime_error(std::string("\"ratebox\" / \"") + key + "\" is not a number");
    const double value = it->get<double>();
    // The pacing is kept in floats; a larger value has no float to become.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw std::runtime_error(std::string("\"ratebox\" / \"") + key + "\" is out of range");
    return value;
}

}  // namespace

void VeltraneRemoteData::DefaultValues::Override(const nlohmann::json& object) {
    if (!object.is_object()) throw std::runtime_error("values are not a JSON object");
    OverrideField(object, "interstitials_lifetime_collect", interstitials_lifetime_collect);
    OverrideField(object, "interstitials_frequecy", interstitials_frequecy);
    OverrideField(object, "interstitials_time_after_start", interstitials_time_after_start);
    OverrideField(object, "InABTestsFilter", InABTestsFilter);
    OverrideField(object, "timeBetweenVips", timeBetweenVips);
    OverrideField(object, "navigationButtons", navigationButtons);
    OverrideField(object, "furyMode", furyMode);
    OverrideField(object, "useMissions", useMissions);
    OverrideField(object, "jackpotMode", jackpotMode);
    OverrideField(object, "upgradeViaRewardedMinDelay", upgradeViaRewardedMinDelay);
    OverrideField(object, "upgradeViaRewardedPercentage", upgradeViaRewardedPercentage);
}

std::string VeltraneRemoteData::CachePath() {
    return engine::Paths::persistentDataPath() + "/" + std::string(FILENAME);
}

void VeltraneRemoteData::Awake() {
    if (url.empty() && Settings::IsRegistered(kUrlSetting)) url = Settings::GetString(kUrlSetting);
}

GameConfig* VeltraneRemoteData::TargetConfig() const { return config ? config : ApplicationManager::config(); }

RatingPrompt& VeltraneRemoteData::TargetRatebox() const { return ratebox ? *ratebox : RatingPrompt::Main(); }

void VeltraneRemoteData::RetrieveData() {
    if (m_started) return;  // one run per launch
    m_started = true;
    StartCoroutine(RetrieveRoutine());
}

bool VeltraneRemoteData::WriteCache(const std::string& text) {
    const std::string path = CachePath();
    const std::string temp = path + ".tmp";
    try {
        const std::vector<uint8_t> bytes = nrbf::Write(nrbf::MakeString(text));
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            if (!out) throw std::runtime_error("cannot write " + temp);
        }
        // Written aside and renamed, so a crash mid-write never leaves a
        // truncated cache in place of the last good one.
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        if (ec) throw std::runtime_error("cannot replace " + path + ": " + ec.message());
        return true;
    } catch (const std::exception& e) {
        engine::log::Error(std::string("VeltraneRemoteData : cache not written: ") + e.what());
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
}

std::optional<std::string> VeltraneRemoteData::ReadCache() {
    const std::string path = CachePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open the file");
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const nrbf::ObjectPtr root = nrbf::Read(bytes);
        const auto* text = root && root->kind() == nrbf::ObjectKind::String
                               ? static_cast<const nrbf::StringObject*>(root.get())
                               : nullptr;
        if (!text) throw std::runtime_error("the file does not hold a string");
        return text->value;
    } catch (const std::exception& e) {
        engine::log::Error(std::string("VeltraneRemoteData : cache unreadable, deleted: ") + e.what());
        std::filesystem::remove(path, ec);
        return std::nullopt;
    }
}

std::optional<std::string> VeltraneRemoteData::ShippedText() {
    const std::string path = engine::Paths::contentPath() + "/" + std::string(kShippedFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log::Warning("VeltraneRemoteData : no shipped tuning at " + path + "; built-in values apply");
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

VeltraneRemoteData::DefaultValues VeltraneRemoteData::ShippedValues() {
    DefaultValues values;
    const std::optional<std::string> text = ShippedText();
    if (!text) return values;
    try {
        const nlohmann::json document = nlohmann::json::parse(*text);
        if (!document.is_object()) throw std::runtime_error("the tuning file is not a JSON object");
        if (auto it = document.find("defaultValues"); it != document.end()) values.Override(*it);
    } catch (const std::exception& e) {
        engine::log::Error(std::string("VeltraneRemoteData : shipped tuning: ") + e.what());
    }
    return values;
}

GameConfig VeltraneRemoteData::LoadShippedConfig() {
    GameConfig config = GameConfig::LoadFromContent();
    ApplyValuesTo(config, ShippedValues());
    return config;
}

engine::Routine VeltraneRemoteData::RetrieveRoutine() {
    DefaultValues values;
    std::optional<std::string> text;
    // The shipped document first: a download or the cache then overrides it.
    if (const std::optional<std::string> shipped = ShippedText()) HandleText(*shipped, values);

    std::string error;
    if (url.empty()) {
        error = "no remote tuning address set";
    } else {
        auto request = engine::WebRequest::Get(url);
        // The loading screen waits for this answer: bound it by the settings.
        double connect = 0, total = 0;
        if (Settings::IsRegistered("webConnectTimeoutSeconds")) connect = Settings::GetFloat("webConnectTimeoutSeconds");
        if (Settings::IsRegistered("webTimeoutSeconds")) total = Settings::GetFloat("webTimeoutSeconds");
        request->SetTimeouts(connect, total);
        request->Send();
        co_await *request;
        if (request->result() == engine::WebRequestResult::Success && request->responseCode() < 400) {
            text = request->text();
            WriteCache(*text);
        } else if (request->result() == engine::WebRequestResult::Success) {
            error = "HTTP/1.1 " + std::to_string(request->responseCode());
        } else {
            error = request->error().empty() ? engine::WebRequestResultName(request->result()) : request->error();
        }
    }
    if (!text) {
        // A build without a tuning address is a choice, not a failure: it says
        // so plainly instead of raising an error at every start.
        if (url.empty()) engine::log::Info("VeltraneRemoteData : " + error + "; cached or built-in values apply");
        else engine::log::Error("Error : " + error);
        text = ReadCache();
        if (text) engine::log::Info("VeltraneRemoteData : cached tuning used");
    }

    if (text) HandleText(*text, values);
    ApplyValues(values);
    m_done = true;
    onDataLoaded.Invoke();
}

void VeltraneRemoteData::HandleText(const std::string& text, DefaultValues& values) {
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        if (!document.is_object()) throw std::runtime_error("the tuning file is not a JSON object");

        nlohmann::json ratebox = nlohmann::json::object();
        if (auto it = document.find("ratebox"); it != document.end()) {
            if (!it->is_object()) throw std::runtime_error("\"ratebox\" is not an object");
            ratebox = *it;
        }
        const double levelCount = Number(ratebox, "level_count");
        // Converting a count beyond the integer range is undefined; refuse it.
        if (!(levelCount >= std::numeric_limits<int32_t>::min() && levelCount <= std::numeric_limits<int32_t>::max()))
            throw std::runtime_error("\"ratebox\" / \"level_count\" is out of range");
        const double between = Number(ratebox, "time_between_show");
        const double before = Number(ratebox, "time_before_show");
        TargetRatebox().SetPacing(static_cast<int32_t>(levelCount), static_cast<float>(between),
                                  static_cast<float>(before / 60.0));

        if (auto it = document.find("defaultValues"); it != document.end()) values.Override(*it);

        if (auto it = document.find("json_info"); it != document.end()) {
            if (!it->is_object()) throw std::runtime_error("\"json_info\" is not an object");
            auto id = it->find("json_id");
            if (id != it->end()) {
                if (!id->is_string()) throw std::runtime_error("\"json_info\" / \"json_id\" is not a string");
                if (GameConfig* c = TargetConfig()) c->application.jsonID = id->get<std::string>();
            }
        }

        if (auto it = document.find("ABTests"); it != document.end()) {
            const nlohmann::json& tests = *it;
            if (!tests.is_object()) throw std::runtime_error("\"ABTests\" is not an object");
            const std::string key(kABTestsKey);
            if (!engine::PlayerPrefs::HasKey(key)) {
                const int b = static_cast<int>(tests.size());
                const int c = engine::Random::Range(0, 100);
                std::string group;
                if (b > 0 && c < values.InABTestsFilter) {
                    const int n = engine::Random::Range(0, b);
                    auto entry = tests.begin();
                    std::advance(entry, n);
                    group = entry.key();
                    engine::PlayerPrefs::SetString(key, group);
                    SDKBundle::AnalyticsManager::NewDesignEvent("JoinPanel", "Panel", group, true, true);
                } else {
                    engine::PlayerPrefs::SetString(key, "");
                }
                // The draw happens once for good: keep it even if the game dies now.
                engine::PlayerPrefs::Save();
                engine::log::Info("VeltraneRemoteData : A/B group \"" + group + "\"");
            }
            const std::string group = engine::PlayerPrefs::GetString(key, "");
            if (!group.empty()) {
                if (auto entry = tests.find(group); entry != tests.end()) values.Override(*entry);
            }
        }
    } catch (const std::exception& e) {
        engine::log::Error(std::string("VeltraneRemoteData : ") + e.what());
    }
}

void VeltraneRemoteData::ApplyValues(const DefaultValues& values) {
    m_applied = values;
    GameConfig* c = TargetConfig();
    if (!c) {
        engine::log::Warning("VeltraneRemoteData : no configuration to apply the tuning to");
        return;
    }
    ApplyValuesTo(*c, values);
}

void VeltraneRemoteData::ApplyValuesTo(GameConfig& config, const DefaultValues& values) {
    GameConfig* c = &config;
    c->ads.lifetimeCollectBeforeInterstitial = values.interstitials_lifetime_collect;
    c->ads.delayBetweenInterstitials = static_cast<float>(values.interstitials_frequecy);
    c->ads.delayFirstInterstitial = static_cast<float>(values.interstitials_time_after_start);
    c->game.timeBetweenVips = values.timeBetweenVips;
    c->game.navigationButtons = values.navigationButtons;
    c->game.furyMode = values.furyMode;
    c->game.useMissions = values.useMissions;
    c->game.jackpotMode = values.jackpotMode;
    c->game.upgradeViaRewardedMinDelay = values.upgradeViaRewardedMinDelay;
    c->game.upgradeViaRewardedPercentage = values.upgradeViaRewardedPercentage;
}

}  // namespace Game

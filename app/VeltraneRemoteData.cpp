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
#include "app/RatingPrompt.h"
#include "data/GameConfig.h"
#include "data/SaveFile.h"
#include "data/Settings.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/net/WebRequest.h"
#include "nrbf/Nrbf.h"
#include "sdk/AnalyticsManager.h"

namespace Game {

// Builds one record of tuning values in layers and writes it into the game configuration.
// RetrieveRoutine starts from the built-in values, lets HandleText lay the shipped document over
// them, then the downloaded text or, failing that, the cached one, and finishes with ApplyValues
// and the onDataLoaded event. HandleText also acts outside the record: it sets the rating pacing
// and the configuration's json id at once, and keeps the A/B group in PlayerPrefs.
// LoadShippedConfig is a separate, synchronous path that uses only the shipped values.
std::string VeltraneRemoteData::CachePath() {
    return engine::Paths::persistentDataPath() + "/" + std::string(FILENAME);
}

void VeltraneRemoteData::Awake() {
    // An address set before Awake wins over the setting; with neither, url stays empty and
    // RetrieveRoutine skips the download.
    if (url.empty() && Settings::IsRegistered(kUrlSetting)) url = Settings::GetString(kUrlSetting);
}

// Looked up again on each call, so a configuration that appears during the download is still
// found. The result can be null, and callers check for it.
GameConfig* VeltraneRemoteData::TargetConfig() const { return config ? config : ApplicationManager::config(); }

RatingPrompt& VeltraneRemoteData::TargetRatebox() const { return ratebox ? *ratebox : RatingPrompt::Main(); }

void VeltraneRemoteData::RetrieveData() {
    if (m_started) return;  // one run per launch
    // Set before the coroutine starts and not reset here, so a second call does nothing even while
    // the first run is still waiting for its answer.
    m_started = true;
    StartCoroutine(RetrieveRoutine());
}

// Reports failure by its result and the log, not by an exception, so a full disk cannot stop the
// routine that calls it.
bool VeltraneRemoteData::WriteCache(const std::string& text) {
    const std::string path = CachePath();
    try {
        const std::vector<uint8_t> bytes = nrbf::Write(nrbf::MakeString(text));
        // Written aside and renamed, so a crash mid-write never leaves a
        // truncated cache in place of the last good one.
        std::string error;
        if (!engine::Files::WriteAtomically(path, bytes, error)) throw std::runtime_error(error);
        return true;
    } catch (const std::exception& e) {
        engine::log::Error(std::string("VeltraneRemoteData : cache not written: ") + e.what());
        return false;
    }
}

std::optional<std::string> VeltraneRemoteData::ReadCache() {
    const std::string path = CachePath();
    // Read like the save: at most one byte past what the reader would take,
    // so an oversized file costs nothing and counts as a broken cache.
    const SaveFile::ReadResult file = SaveFile::Read(path);
    // Having no cache yet is normal, on a first start for example, so it is not logged.
    if (file.status == SaveFile::ReadStatus::Missing) return std::nullopt;
    // A read error says nothing about the content, so the file is kept for a later start; only
    // content found to be unusable is deleted below.
    if (file.status == SaveFile::ReadStatus::Error) {
        engine::log::Error("VeltraneRemoteData : cache cannot be read, left as it is: " + file.error);
        return std::nullopt;
    }
    try {
        // Thrown inside the try so that an oversized file takes the same path as a malformed one:
        // logged, deleted, no text returned.
        if (file.status == SaveFile::ReadStatus::TooLarge) throw std::runtime_error(file.error);
        const nrbf::ObjectPtr root = nrbf::Read(file.bytes);
        const auto* text = root && root->kind() == nrbf::ObjectKind::String
                               ? static_cast<const nrbf::StringObject*>(root.get())
                               : nullptr;
        if (!text) throw std::runtime_error("the file does not hold a string");
        return text->value;
    } catch (const std::exception& e) {
        engine::log::Error("VeltraneRemoteData : cache unreadable, deleted: " + engine::log::Untrusted(e.what()));
        // The error_code overload keeps a failed deletion from throwing out of this handler.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return std::nullopt;
    }
}

std::optional<std::string> VeltraneRemoteData::ShippedText() {
    const std::string path = engine::Paths::contentPath() + "/" + std::string(kShippedFile);
    // A designer may drop any file here; it gets the download's bound.
    engine::Files::ReadResult file = engine::Files::ReadBounded(path, kMaxShippedBytes, "a tuning document");
    if (file.status == engine::Files::ReadStatus::Missing) {
        engine::log::Warning("VeltraneRemoteData : no shipped tuning at " + path + "; built-in values apply");
        return std::nullopt;
    }
    if (!file.ok()) {
        engine::log::Error("VeltraneRemoteData : shipped tuning unreadable (" + file.error +
                           "); built-in values apply");
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// Override writes field by field, so if it throws partway the fields already read keep their
// shipped values and the others keep the built-in ones. The record is returned in either case.
VeltraneRemoteData::DefaultValues VeltraneRemoteData::ShippedValues() {
    DefaultValues values;
    const std::optional<std::string> text = ShippedText();
    if (!text) return values;
    try {
        const nlohmann::json document = nlohmann::json::parse(*text);
        if (!document.is_object()) throw std::runtime_error("the tuning file is not a JSON object");
        if (auto it = document.find("defaultValues"); it != document.end()) values.Override(*it);
    } catch (const std::exception& e) {
        engine::log::Error("VeltraneRemoteData : shipped tuning " + engine::Paths::contentPath() + "/" +
                           std::string(kShippedFile) + ": " + e.what());
    }
    return values;
}

GameConfig VeltraneRemoteData::LoadShippedConfig() {
    GameConfig config = GameConfig::LoadFromContent();
    // Only the record's fields are written here; the document's json id and rating pacing take
    // effect through HandleText.
    ApplyValuesTo(config, ShippedValues());
    return config;
}

engine::Routine VeltraneRemoteData::RetrieveRoutine() {
    DefaultValues values;
    std::optional<std::string> text;
    // The shipped document first: a download or the cache then overrides it.
    const std::optional<std::string> shippedText = ShippedText();
    // Goes into the same record that the later text will override, so a key missing from the
    // download keeps its shipped value.
    if (shippedText) HandleText(*shippedText, values, true);

    std::string error;
    if (url.empty()) {
        error = "no remote tuning address set";
    } else {
        // The timeouts and the size bound have to be set before Send. A timeout whose setting is
        // not registered is passed as 0.
        auto request = engine::WebRequest::Get(url);
        // The loading screen waits for this answer: bound it by the settings.
        double connect = 0, total = 0;
        if (Settings::IsRegistered("webConnectTimeoutSeconds"))
            connect = Settings::GetFloat("webConnectTimeoutSeconds");
        if (Settings::IsRegistered("webTimeoutSeconds")) total = Settings::GetFloat("webTimeoutSeconds");
        request->SetTimeouts(connect, total);
        if (Settings::IsRegistered(kMaxBytesSetting))
            request->SetMaxBodyBytes(static_cast<size_t>(Settings::GetInt(kMaxBytesSetting)));
        request->Send();
        // The routine is suspended here until the request ends; the shipped values in the record
        // reach the configuration only at ApplyValues, after this wait.
        co_await *request;
        // Success alone is not enough, since an answer such as 404 also arrives with that result;
        // the next branch turns it into the text "HTTP/1.1 404".
        if (request->result() == engine::WebRequestResult::Success && request->responseCode() < 400) {
            // A captive portal or a half-deployed server answers 200 with
            // something else: only a document the game can apply in full may
            // replace the copy the next offline start depends on.
            const std::string problem = Tuning::Problem(request->text());
            if (problem.empty()) {
                text = request->text();
                // The result is ignored on purpose: the text is already in memory and applies to
                // this run even when it could not be cached.
                WriteCache(*text);
            } else {
                error =
                    "the downloaded tuning is not usable (" + engine::log::Untrusted(problem) + "); the cache is kept";
            }
        } else if (request->result() == engine::WebRequestResult::Success) {
            error = "HTTP/1.1 " + std::to_string(request->responseCode());
        } else {
            error = request->error().empty() ? engine::WebRequestResultName(request->result()) : request->error();
        }
    }
    // Reached with no text after a missing address, a failed request, an error status or a refused
    // document; all of them fall back to the cache.
    if (!text) {
        // A build without a tuning address is a choice, not a failure: it says
        // so plainly instead of raising an error at every start.
        if (!url.empty()) engine::log::Error("Error : " + error);
        text = ReadCache();
        const char* source = text          ? "the cached tuning applies"
                             : shippedText ? "the shipped tuning applies"
                                           : "built-in values apply";
        if (url.empty())
            engine::log::Info("VeltraneRemoteData : " + error + "; " + source);
        else
            engine::log::Info(std::string("VeltraneRemoteData : ") + source);
    }

    // The cached text takes the same path as a downloaded one, A/B draw included, so an offline
    // start can still place a player.
    if (text) HandleText(*text, values, false);
    ApplyValues(values);
    // Set before the event is raised, so a listener that asks done() gets true.
    m_done = true;
    onDataLoaded.Invoke();
}

// The steps run in order and are not undone: if "json_info" has the wrong type, the pacing and the
// default values before it stay applied, while the A/B step after it is skipped.
void VeltraneRemoteData::HandleText(const std::string& text, DefaultValues& values, bool shipped) {
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        if (!document.is_object()) throw std::runtime_error("the tuning file is not a JSON object");

        // Reads all the pacing before any of it is set, so a bad "ratebox" leaves the prompt
        // unchanged; it also ends the handling of this text.
        const TuningPacing pacing = Tuning::ReadPacing(document);
        RatingPrompt& prompt = TargetRatebox();
        // A key the document leaves out keeps the prompt's current value, so pacing from the
        // shipped file survives a download that does not mention it. The last value is already in
        // hours here, whatever its name says, because ReadPacing divided it by 60.
        prompt.SetPacing(pacing.levelCount.value_or(prompt.levelCount),
                         pacing.timeBetweenShow.value_or(prompt.timeBetweenShow),
                         pacing.timeBeforeShowMinutes.value_or(prompt.timeBeforeShow));

        // Must come before the A/B step, which reads InABTestsFilter from this record and lays the
        // group's values over these.
        if (auto it = document.find("defaultValues"); it != document.end()) values.Override(*it);

        if (auto it = document.find("json_info"); it != document.end()) {
            if (!it->is_object()) throw std::runtime_error("\"json_info\" is not an object");
            auto id = it->find("json_id");
            if (id != it->end()) {
                if (!id->is_string()) throw std::runtime_error("\"json_info\" / \"json_id\" is not a string");
                if (GameConfig* c = TargetConfig()) c->application.jsonID = id->get<std::string>();
            }
        }

        if (auto it = document.find("ABTests"); it != document.end() && shipped) {
            // Groups are drawn once for good; a draw from the file every
            // build carries would leave the downloaded tests no player.
            engine::log::Warning("VeltraneRemoteData : the shipped tuning's \"ABTests\" are ignored");
        } else if (it != document.end()) {
            const nlohmann::json& tests = *it;
            if (!tests.is_object()) throw std::runtime_error("\"ABTests\" is not an object");
            const std::string key(kABTestsKey);
            // The presence of the key, not its content, marks the draw as done.
            if (!engine::PlayerPrefs::HasKey(key)) {
                const int b = static_cast<int>(tests.size());
                const int c = engine::Random::Range(0, 100);
                std::string group;
                // The filter works as a percentage: with 20, a draw of 19 enters a test and a draw
                // of 20 does not. With 0 nobody enters.
                if (b > 0 && c < values.InABTestsFilter) {
                    const int n = engine::Random::Range(0, b);
                    auto entry = tests.begin();
                    // Object iterators only step forward one entry at a time, so the n-th group is
                    // reached by advancing from the first.
                    std::advance(entry, n);
                    group = entry.key();
                    engine::PlayerPrefs::SetString(key, group);
                    SDKBundle::AnalyticsManager::NewDesignEvent("JoinPanel", "Panel", group, true, true);
                } else {
                    // Stored for players left out as well; without an entry they would be drawn
                    // again at the next start.
                    engine::PlayerPrefs::SetString(key, "");
                }
                // The draw happens once for good: keep it even if the game dies now.
                engine::PlayerPrefs::Save();
                engine::log::Info("VeltraneRemoteData : A/B group \"" + group + "\"");
            }
            const std::string group = engine::PlayerPrefs::GetString(key, "");
            if (!group.empty()) {
                // Looked up by name on every run, so a group's values can change between
                // documents. If the group is gone from the file, the player keeps the default
                // values but stays assigned to it.
                if (auto entry = tests.find(group); entry != tests.end()) values.Override(*entry);
            }
        }
    } catch (const std::exception& e) {
        engine::log::Error("VeltraneRemoteData : " + engine::log::Untrusted(e.what()));
    }
}

void VeltraneRemoteData::ApplyValues(const DefaultValues& values) {
    // Recorded before the configuration check, so appliedValues() returns this record even when
    // there was nothing to write it into.
    m_applied = values;
    GameConfig* c = TargetConfig();
    if (!c) {
        engine::log::Warning("VeltraneRemoteData : no configuration to apply the tuning to");
        return;
    }
    ApplyValuesTo(*c, values);
}

// Overwrites each of these settings, including those no document mentioned, so the record must be
// complete. InABTestsFilter is not copied, as only the draw uses it.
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

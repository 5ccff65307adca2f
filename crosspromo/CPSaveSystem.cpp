// Reading and writing CPData.save through the NRBF library's JSON form of the
// record, so the file's layout is exactly the one the runtime's serializer
// writes for the record definition in CPSaveSchema.
#include "crosspromo/CPSaveSystem.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "crosspromo/CPAdsManager.h"
#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPJSONManager.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPSaveSchema.h"
#include "data/SaveFile.h"
#include "data/Settings.h"
#include "engine/core/Paths.h"
#include "engine/net/Clock.h"
#include "nrbf/Nrbf.h"

namespace SDKBundle {

namespace {

using nrbf::Json;

// The kit's state is a few kilobytes; a larger file is not ours.
constexpr uint64_t kMaxSaveBytes = 8ull << 20;

// A null or a value of another type becomes an empty string, so an unset string member does not
// make the whole record unreadable.
std::string StringOr(const Json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }

// Reads a map stored as an array of two-element arrays: [[7,3],[9,0]] becomes (7,3) and (9,0).
// Order and duplicate keys are kept. Anything that is not an array gives an empty list, while an
// entry of the wrong shape throws, which makes LoadCPData set the whole file aside.
template <class K, class V>
std::vector<std::pair<K, V>> Pairs(const Json& j) {
    std::vector<std::pair<K, V>> out;
    if (!j.is_array()) return out;
    for (const Json& kv : j) {
        if (!kv.is_array() || kv.size() != 2) throw std::runtime_error("malformed map entry");
        K k{};
        V v{};
        if constexpr (std::is_same_v<K, std::string>)
            k = StringOr(kv[0]);
        else
            k = kv[0].get<K>();
        if constexpr (std::is_same_v<V, std::string>)
            v = StringOr(kv[1]);
        else
            v = kv[1].get<V>();
        out.emplace_back(std::move(k), std::move(v));
    }
    return out;
}

// The inverse of Pairs: each entry is built explicitly as a two-element array, whatever the key
// type is.
template <class K, class V>
Json PairsJson(const std::vector<std::pair<K, V>>& pairs) {
    Json out = Json::array();
    for (const auto& [k, v] : pairs) out.push_back(Json::array({k, v}));
    return out;
}

// A setting that cannot be read must not prevent saving, so the library's default name is used
// then.
std::string Library() {
    try {
        return Game::Settings::GetString("saveLibraryName");
    } catch (const std::exception&) {
        return std::string(nrbf::kDefaultGameLibrary);
    }
}

}  // namespace

std::string CPSaveSystem::CPCachePath() { return engine::Paths::persistentDataPath() + "/.CPAssets/"; }
std::string CPSaveSystem::SavePath() { return CPCachePath() + std::string(kFileName); }

// Both filesystem calls use the error_code form and do not report failure by throwing. Success is
// judged by `ec` and not by the return value of create_directories, which is also false when there
// was nothing to create.
bool CPSaveSystem::CacheDirectory() {
    std::error_code ec;
    const std::string dir = CPCachePath();
    if (std::filesystem::is_directory(dir, ec)) return true;
    CPLog::Log("Cache directory does not exists, Creating it", CPLog::LogLevel::ALL);
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        CPLog::LogError("Cannot create the cache directory " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

// Builds the "type" and "value" document that the converter expects; Decode checks for the same
// two keys. It may throw, and SaveCPData catches that before any file is touched.
std::vector<uint8_t> CPSaveSystem::Encode(const CPSaveData& d) {
    Json value = Json::object();
    value["AdsDisplayNumbers"] = PairsJson(d.AdsDisplayNumbers);
    value["AdsFirstDisplayCycle"] = PairsJson(d.AdsFirstDisplayCycle);
    value["AssetLastModified"] = PairsJson(d.AssetLastModified);
    value["LastJSON"] = d.LastJSON;
    value["LastJSONSavedDate"] = d.LastJSONSavedDate;
    value["JSONAppId"] = d.JSONAppId;
    value["JSONEnvironment"] = d.JSONEnvironment;
    value["SelectedAdsForFormat"] = PairsJson(d.SelectedAdsForFormat);
    value["UDID"] = d.UDID;
    Json doc = Json::object();
    doc["type"] = std::string(CPSaveSchema::kCPSaveData);
    doc["value"] = std::move(value);
    return nrbf::Write(nrbf::JsonConverter(CPSaveSchema::Get(), Library()).FromJson(doc));
}

// Undoes Encode in three steps: bytes to object graph, graph to JSON, JSON to struct. The type
// name is checked before any member is read, so another valid record is refused and not loaded as
// empty state.
CPSaveSystem::CPSaveData CPSaveSystem::Decode(const std::vector<uint8_t>& bytes) {
    const nrbf::ObjectPtr root = nrbf::Read(bytes);
    const Json doc = nrbf::JsonConverter(CPSaveSchema::Get()).ToJson(root);
    if (!doc.is_object() || doc.value("type", std::string()) != CPSaveSchema::kCPSaveData || !doc["value"].is_object())
        throw std::runtime_error("the file does not hold a CPSaveData record");
    const Json& v = doc["value"];
    CPSaveData d;
    d.AdsDisplayNumbers = Pairs<int32_t, int32_t>(v["AdsDisplayNumbers"]);
    d.AdsFirstDisplayCycle = Pairs<int32_t, std::string>(v["AdsFirstDisplayCycle"]);
    d.AssetLastModified = Pairs<std::string, std::string>(v["AssetLastModified"]);
    d.LastJSON = StringOr(v["LastJSON"]);
    d.LastJSONSavedDate = StringOr(v["LastJSONSavedDate"]);
    // An app id that is not an integer falls back to 0, the default of the struct.
    d.JSONAppId = v["JSONAppId"].is_number_integer() ? v["JSONAppId"].get<int32_t>() : 0;
    d.JSONEnvironment = StringOr(v["JSONEnvironment"]);
    d.SelectedAdsForFormat = Pairs<std::string, int32_t>(v["SelectedAdsForFormat"]);
    d.UDID = StringOr(v["UDID"]);
    return d;
}

// The old state is cleared first, so every path except a successful decode leaves savedData()
// empty. A missing or empty file ends quietly; a read error, an excessive size or a failed decode
// goes on to the move aside below.
void CPSaveSystem::LoadCPData() {
    savedData().reset();
    const std::string path = SavePath();
    const Game::SaveFile::ReadResult file = Game::SaveFile::Read(path);
    if (file.status == Game::SaveFile::ReadStatus::Missing) {
        CPLog::Log("There is no file data yet", CPLog::LogLevel::INFO);
        return;
    }
    std::string problem = file.error;
    if (file.status == Game::SaveFile::ReadStatus::Ok) {
        if (file.bytes.empty()) return;  // an empty file is no state, nothing to keep
        // The limit is 8 * 1,048,576 = 8,388,608 bytes; a file of exactly that size is still
        // decoded.
        if (file.bytes.size() > kMaxSaveBytes) {
            problem = "file too large";
        } else {
            try {
                savedData() = Decode(file.bytes);
                return;
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
    }
    // Keep the bytes for support and start fresh; the next save writes a new file.
    std::string error;
    // An empty `aside` means that the move failed, and `error` then holds the reason for the log.
    // The current time is passed along for the kept copy.
    const std::string aside =
        Game::SaveFile::MoveAside(path, static_cast<uint32_t>(engine::Clock::UtcNowSeconds()), error);
    CPLog::LogError("Cannot read " + path + " (" + problem + "); " +
                    (aside.empty() ? "could not move it aside: " + error : "kept as " + aside) +
                    ", starting without saved state");
}

// Takes a snapshot of the managers without changing them. Without a campaign the ad counters and
// the retrieval date are left empty, but the rest is still filled in.
CPSaveSystem::CPSaveData CPSaveSystem::CreateSave(const CPAdsManager& ads, const CPFileManager& files,
                                                  const CPJSONManager& json, int32_t appId,
                                                  const std::string& appEnvironment, const std::string& udid) {
    CPSaveData d;
    CPAdInfoSave::SaveDataDictionaryFromAds(ads.Campaign ? ads.Campaign->Ads : std::vector<CPAdPtr>{},
                                            d.AdsDisplayNumbers, d.AdsFirstDisplayCycle);
    for (const auto& [k, v] : files.AssetsTimeStamp) d.AssetLastModified.emplace_back(k, v);
    d.LastJSON = json.JSONSource();
    d.LastJSONSavedDate = ads.Campaign ? ads.Campaign->CampaignRetrievalDate : std::string();
    d.JSONAppId = appId;
    d.JSONEnvironment = appEnvironment;
    for (const auto& [k, v] : ads.SelectedAds) d.SelectedAdsForFormat.emplace_back(k, v);
    d.UDID = udid;
    return d;
}

// The folder comes first because the file is written into it. Encoding is finished before the
// write starts, so a failure there leaves the previous file alone.
bool CPSaveSystem::SaveCPData(const CPAdsManager& ads, const CPFileManager& files, const CPJSONManager& json,
                              int32_t appId, const std::string& appEnvironment, const std::string& udid) {
    if (!CacheDirectory()) return false;
    std::vector<uint8_t> bytes;
    try {
        bytes = Encode(CreateSave(ads, files, json, appId, appEnvironment, udid));
    } catch (const std::exception& e) {
        CPLog::LogError(std::string("Cannot encode the kit's state: ") + e.what());
        return false;
    }
    std::string error;
    if (!Game::SaveFile::WriteAtomically(SavePath(), bytes, error)) {
        CPLog::LogError("Cannot write " + SavePath() + ": " + error);
        return false;
    }
    // A write that succeeded may still leave a message in `error`; it is logged as a warning and
    // the save counts as done.
    if (!error.empty()) CPLog::LogWarning(error);
    return true;
}

// Replaces the contents of both lists and fills them in step, so they hold the same ids in the
// same order. Ads with the ids 4, 4, 9 give two entries in each list: the first ad 4 and ad 9.
void CPAdInfoSave::SaveDataDictionaryFromAds(const std::vector<CPAdPtr>& ads,
                                             std::vector<std::pair<int32_t, int32_t>>& numbers,
                                             std::vector<std::pair<int32_t, std::string>>& firsts) {
    numbers.clear();
    firsts.clear();
    // Counters are keyed by id; a second ad with the same id keeps the first's.
    std::set<int32_t> seen;
    for (const CPAdPtr& ad : ads) {
        // The null test has to stand before the insert, which reads the id; `second` is false when
        // the id was already there.
        if (!ad || !seen.insert(ad->Id).second) continue;
        numbers.emplace_back(ad->Id, ad->DisplayNumber);
        firsts.emplace_back(ad->Id, ad->FirstDisplayDate);
    }
}

}  // namespace SDKBundle

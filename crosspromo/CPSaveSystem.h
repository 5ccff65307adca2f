// `CPSaveSystem`: the kit's hidden folder ".CPAssets/" in the persistent data
// folder and its state file "CPData.save" (one MS-NRBF record,
// SDKBundle.CPSaveSystem+CPSaveData). The file is replaced atomically like the
// player save; an unreadable one is moved aside and the kit starts fresh.
// `CPAdInfoSave` extracts the per-ad counters for it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/RunState.h"
#include "crosspromo/CPModel.h"

namespace SDKBundle {

class CPAdsManager;
class CPFileManager;
class CPJSONManager;

class CPSaveSystem {
public:
    static constexpr std::string_view kFileName = "CPData.save";

    struct CPSaveData {
        std::vector<std::pair<int32_t, int32_t>> AdsDisplayNumbers;
        std::vector<std::pair<int32_t, std::string>> AdsFirstDisplayCycle;
        std::vector<std::pair<std::string, std::string>> AssetLastModified;
        std::string LastJSON;
        std::string LastJSONSavedDate;
        int32_t JSONAppId = 0;
        std::string JSONEnvironment;
        std::vector<std::pair<std::string, int32_t>> SelectedAdsForFormat;
        std::string UDID;
    };

    // The record read at start; empty when there is none. One per game run.
    struct RunData {
        std::optional<CPSaveData> savedData;
    };
    static std::optional<CPSaveData>& savedData() { return core::CurrentRun<RunData>().savedData; }

    // persistent data path + "/.CPAssets/"
    static std::string CPCachePath();
    static std::string SavePath();
    // Creates the folder when missing; false when it cannot be made.
    static bool CacheDirectory();

    static void LoadCPData();
    // False (logged) when the file could not be written; the previous file
    // then stays as it was.
    static bool SaveCPData(const CPAdsManager& adsInstance, const CPFileManager& fileInstance,
                           const CPJSONManager& jsonInstance, int32_t appId, const std::string& appEnvironment,
                           const std::string& udid);
    static CPSaveData CreateSave(const CPAdsManager& adsInstance, const CPFileManager& fileInstance,
                                 const CPJSONManager& jsonInstance, int32_t appId, const std::string& appEnvironment,
                                 const std::string& udid);

    // File form <-> record; Decode throws on a file that is not a CPSaveData.
    static std::vector<uint8_t> Encode(const CPSaveData& data);
    static CPSaveData Decode(const std::vector<uint8_t>& bytes);
};

class CPAdInfoSave {
public:
    static void SaveDataDictionaryFromAds(const std::vector<CPAdPtr>& ads,
                                          std::vector<std::pair<int32_t, int32_t>>& adDisplayNumbers,
                                          std::vector<std::pair<int32_t, std::string>>& adFirstDisplayCycle);
};

}  // namespace SDKBundle

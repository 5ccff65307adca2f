// Loading, repairing and saving the progress record.
#include "data/SavedDatas.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>

#include "data/BoosterType.h"
#include "data/SaveDomain.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/Settings.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Game {

std::string SavedDatas::FilePath() { return engine::Paths::persistentDataPath() + "/" + std::string(FILENAME); }

void SavedDatas::UpdateSaveDatas(SavedDatas& data, int32_t maxFarmCount, int32_t stationCount) {
    if (!data.Farms) data.Farms.emplace();
    while (static_cast<int64_t>(data.Farms->size()) < maxFarmCount) data.Farms->emplace_back();

    // Upgrade levels of the single-station layout belong to station 0 now.
    if (!data.Farms->empty()) {
        std::vector<int32_t>& station0 = data.Farms->front().upgrades;
        const size_t n = std::min(station0.size(), data.upgrades.size());
        for (size_t i = 0; i < n; ++i) station0[i] = data.upgrades[i];
    }
    data.upgrades.clear();

    while (data.bonusesTimers.size() < static_cast<size_t>(Boosters::kBoosterTypeCount))
        data.bonusesTimers.push_back(0.0f);
    if (data.level == 0) data.level = 1;
    if (!data.unlockedFarms) {
        // A file from before stations existed: that player is past the tutorial.
        data.haveCompleteTutorial = true;
        data.unlockedFarms.emplace();
    }
    if (data.unlockedFarms->empty()) data.unlockedFarms->push_back(0);
    if (!data.currentMissionPack) data.currentMissionPack.emplace();

    const SaveDomain domain{maxFarmCount, stationCount > 0 ? stationCount : maxFarmCount};
    const std::vector<std::string> corrections = domain.Apply(data);
    // A hostile file can need a correction per list entry; a few lines say enough.
    constexpr size_t kLogged = 12;
    for (size_t i = 0; i < corrections.size() && i < kLogged; ++i) engine::log::Warning("Save file: " + corrections[i]);
    if (corrections.size() > kLogged)
        engine::log::Warning("Save file: " + std::to_string(corrections.size() - kLogged) + " more values corrected");
}

SavedDatas SavedDatas::LoadDatas(int32_t maxFarmCount, int32_t stationCount) {
    SavedDatas data;
    const std::string path = FilePath();
    // A temporary file left by a save that was cut short is never the
    // player's current save (that one is only replaced by the rename).
    engine::Files::RemoveStaleTemporaries(path);
    s_readOnly = false;
    const SaveFile::ReadResult file = SaveFile::Read(path);
    std::string problem;
    if (file.status == SaveFile::ReadStatus::Ok) {
        try {
            data = SaveGraph::FromBytes(file.bytes);
        } catch (const std::exception& e) {
            problem = e.what();
        }
    } else if (file.status == SaveFile::ReadStatus::TooLarge) {
        problem = file.error;
    } else if (file.status == SaveFile::ReadStatus::Error) {
        // Not a corrupt file: one the game may not read right now (permission,
        // a failing disk). Its bytes may be the player's whole progress, so
        // it is neither moved nor overwritten: this run plays a new game and
        // saves nothing.
        engine::log::Error("Save file " + path + " cannot be read (" + file.error +
                           "); playing without saving so the file is kept as it is");
        s_readOnly = true;
        data = SavedDatas{};
    }
    if (!problem.empty()) {
        // The player's bytes are kept for support instead of being deleted;
        // the game goes on from a fresh record.
        engine::log::Error("Save file " + path + " cannot be read (" + engine::log::Untrusted(problem) +
                           "); starting from a new game");
        std::string moveError;
        const std::string aside = SaveFile::MoveAside(path, static_cast<uint32_t>(std::time(nullptr)), moveError);
        if (aside.empty()) {
            engine::log::Error("Unreadable save file left in place: " + moveError);
        } else {
            engine::log::Warning("Unreadable save file kept as " + aside);
        }
        data = SavedDatas{};
    }
    UpdateSaveDatas(data, maxFarmCount, stationCount);
    SaveDatas(data);  // nothing is written yet: the first load is not finished
    s_dataLoaded = true;
    return data;
}

bool SavedDatas::SaveDatas(const SavedDatas& data) {
    if (!s_dataLoaded) return true;
    if (s_readOnly) return false;
    const std::string path = FilePath();
    std::vector<uint8_t> bytes;
    try {
        bytes = SaveGraph::ToBytes(data, Settings::GetString("saveLibraryName"));
    } catch (const std::exception& e) {
        engine::log::Error(std::string("Saving the game failed: ") + e.what());
        return false;
    }
    std::string error;
    if (!SaveFile::WriteAtomically(path, bytes, error)) {
        engine::log::Error("Saving the game failed: " + error);
        return false;
    }
    if (!error.empty()) engine::log::Warning("Game saved, but " + error);
    return true;
}

void SavedDatas::LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& callback) {
    if (callback) callback(std::nullopt);
}

void SavedDatas::SaveCloudDatas(const SavedDatas&) {}

}  // namespace Game

// Shared fixture of the missions tests: a throw-away data folder with fresh
// player data behind standalone services, a log capture, a registry of game
// events owned by the test, and tables built from small JSON texts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/GameDatas.h"
#include "data/SavedDatas.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "missions/MissionEvents.h"
#include "missions/MissionsContent.h"
#include "scenes/StandaloneServices.h"

namespace missionstest {

using namespace Game;
using namespace Game::Missions;
using nlohmann::json;

inline GameDatasServices TestServices() {
    GameDatasServices s;
    s.maxFarmCount = [] { return 6; };
    s.getMaxFarmCount = [] { return 6; };
    return s;
}

class MissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tollway-missions-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Paths::SetPersistentDataPath(m_dir);
        engine::PlayerPrefs::Unload();
        SavedDatas::s_dataLoaded = false;
        m_sink = engine::log::AddSink(
            [this](engine::log::Level level, std::string_view msg) { m_log.emplace_back(level, std::string(msg)); });
        datas = std::make_unique<GameDatas>(TestServices());
        datas->LoadDatas();  // no file yet: a new player, and saves reach the file from now on
        standalone = std::make_unique<scenes::StandaloneServices>(*datas, config);
    }

    void TearDown() override {
        content.reset();
        engine::log::RemoveSink(m_sink);
        engine::PlayerPrefs::Unload();
        SavedDatas::s_dataLoaded = false;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Builds the table into `content`; missions and packs are JSON texts.
    CurrentMissionPack& Build(const json& table) {
        content = MissionsContent::FromJson(table, "test.json", events);
        content->Bind(standalone->services());
        return content->currentPack();
    }

    Mission& M(const char* name) {
        Mission* m = content->FindMission(name);
        EXPECT_NE(m, nullptr) << name;
        return *m;
    }

    Events::GameEvent& Event(const char* name) { return *events.Get(name); }
    void Raise(const char* name, int times = 1) {
        for (int i = 0; i < times; ++i) Event(name).Invoke();
    }

    // The record in the save file once the application's debounced save has
    // run (what it writes a second after the requests).
    MissionPackData SavedAfterTheDebounce() const {
        if (standalone->saveRequests > 0) datas->SaveDatas();
        return SavedOnDisk();
    }

    // The record as it is in the save file now.
    MissionPackData SavedOnDisk() const {
        SavedDatas::s_dataLoaded = false;
        SavedDatas onDisk = SavedDatas::LoadDatas(6);
        SavedDatas::s_dataLoaded = true;
        return onDisk.currentMissionPack.value_or(MissionPackData{});
    }

    bool Logged(engine::log::Level level, std::string_view part) const {
        for (const auto& [l, msg] : m_log)
            if (l == level && msg.find(part) != std::string::npos) return true;
        return false;
    }
    size_t DesignEventCount(const std::string& name) const {
        size_t n = 0;
        for (const auto& e : standalone->designEvents) n += e.name == name;
        return n;
    }

    std::string m_dir;
    engine::log::SinkId m_sink = 0;
    std::vector<std::pair<engine::log::Level, std::string>> m_log;
    MissionEvents events;
    GameConfig config;
    std::unique_ptr<GameDatas> datas;
    std::unique_ptr<scenes::StandaloneServices> standalone;
    std::unique_ptr<MissionsContent> content;
};

// One mission entry of a table.
inline json MissionJson(const std::string& name, const std::string& type, float target, const std::string& event,
                        const std::string& update = "Add", const std::string& completion = "Superior",
                        int32_t coins = 10) {
    return {{"name", name},
            {"type", type},
            {"targetValue", target},
            {"updateType", update},
            {"completionType", completion},
            {"coinGain", coins},
            {"gameEvent", event},
            {"description", name}};
}

inline json PackJson(std::vector<std::string> names, int32_t coins = 100) {
    return {{"missions", names}, {"coinGain", coins}};
}

}  // namespace missionstest

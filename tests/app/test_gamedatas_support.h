// Shared helpers of the player-data tests: a throw-away data folder, a log
// capture, fixture access and the fixtures' JSON form of a progress record.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/SavedDatas.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace tollway_test {

inline std::string FixturePath(const std::string& name) { return std::string(TOLLWAY_FIXTURES_DIR) + "/nrbf/" + name; }

// The binary mode and istreambuf_iterator pass bytes through unchanged, whitespace and line ends
// included. A file that cannot be opened gives an empty vector and no error, so a mistyped fixture
// name shows up later, when the bytes are decoded.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, so a test can put a shorter save over a longer one. The stream
// closes on return, and a read that follows sees the whole content.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Throws nlohmann's parse_error on malformed text, and also when the file cannot be opened, since
// that reads as empty input.
inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The record in the fixtures' JSON form (valid list entries only; capacities
// are a property of the file, not of the record).
inline nlohmann::json ToJson(const Game::SavedDatas& d) {
    using nlohmann::json;
    auto list = [](const auto& v) {
        json a = json::array();
        for (auto x : v) a.push_back(x);
        return a;
    };
    auto optList = [&](const auto& v) { return v ? list(*v) : json(nullptr); };
    json pack = nullptr;
    if (d.currentMissionPack) {
        pack = {{"index", d.currentMissionPack->index}, {"missions", json::array()}};
        for (const auto& m : d.currentMissionPack->missions)
            pack["missions"].push_back({{"value", m.value}, {"completed", m.completed}, {"claimed", m.claimed}});
    }
    json farms = nullptr;
    if (d.Farms) {
        farms = json::array();
        for (const auto& f : *d.Farms)
            farms.push_back({{"unlockedLanes", list(f.unlockedLanes)},
                             {"upgrades", list(f.upgrades)},
                             {"nextFarmShown", f.nextFarmShown}});
    }
    return {
        {"lastApplicationLaunchTime", d.lastApplicationLaunchTime},
        {"consecutiveDaysLaunches", d.consecutiveDaysLaunches},
        {"lastApplicationQuitTime", d.lastApplicationQuitTime},
        {"firstApplicationLaunchTime", d.firstApplicationLaunchTime},
        {"sessionCount", d.sessionCount},
        {"lifetimeCollect", d.lifetimeCollect},
        {"lifetimeRewardedShown", d.lifetimeRewardedShown},
        {"GDPRConsent", d.GDPRConsent},
        {"rateboxShown", d.rateboxShown},
        {"coins", d.coins.ToString()},
        {"pendingCoins", d.pendingCoins.ToString()},
        {"wool", d.wool.ToString()},
        {"xp", d.xp.ToString()},
        {"nextJacpot", d.nextJacpot.ToString()},
        {"currentMissionPack", pack},
        {"jackpotProgress", d.jackpotProgress},
        {"level", d.level},
        {"stage", d.stage},
        {"world", d.world},
        {"upgradeNumberSinceRV", d.upgradeNumberSinceRV},
        {"distance", d.distance},
        {"moneyMultiplierExtended", d.moneyMultiplierExtended},
        {"isFirstJackpot", d.isFirstJackpot},
        {"selectedFarm", d.selectedFarm},
        {"unlockedFarms", optList(d.unlockedFarms)},
        {"unlockedLanes", list(d.unlockedLanes)},
        {"haveCompleteTutorial", d.haveCompleteTutorial},
        {"haveCompleteMapScroll", d.haveCompleteMapScroll},
        {"upgrades", list(d.upgrades)},
        {"bonusesTimers", list(d.bonusesTimers)},
        {"moneyMultiplierRemainingTime", d.moneyMultiplierRemainingTime},
        {"Farms", farms},
        {"rvCount48sent", d.rvCount48sent},
        {"rvCount72sent", d.rvCount72sent},
    };
}

// Compares as the fixtures' README says: floats as 32-bit floats, integers
// and everything else exactly; "#capacity" entries are ignored unless
// `withCapacity` is set (then both sides must agree on them).
inline void ExpectSameValue(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& where,
                            bool withCapacity = false) {
    // The expected side picks the kind of comparison. The ASSERT macros return from the current
    // call alone, so after a mismatch in one member the caller's loop goes on to its siblings.
    // `where` grows with the depth: "save" becomes "save.Farms[0].upgrades[2]".
    if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << where;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (!withCapacity && it.key().find('#') != std::string::npos) continue;
            // Must come before the lookup below: operator[] on a const json is undefined for a
            // missing key.
            ASSERT_TRUE(actual.contains(it.key())) << where << "." << it.key() << " missing";
            ExpectSameValue(it.value(), actual[it.key()], where + "." + it.key(), withCapacity);
        }
        // The first pass walks the expected keys, so a key found in `actual` alone is noticed
        // here.
        for (auto it = actual.begin(); it != actual.end(); ++it) {
            if (!withCapacity && it.key().find('#') != std::string::npos) continue;
            EXPECT_TRUE(expected.contains(it.key())) << where << "." << it.key() << " unexpected";
        }
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << where;
        // Keeps the loop in bounds, as it indexes `actual` with positions taken from `expected`.
        ASSERT_EQ(expected.size(), actual.size()) << where;
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSameValue(expected[i], actual[i], where + "[" + std::to_string(i) + "]", withCapacity);
    } else if (expected.is_number_float()) {
        // A whole number is accepted where a float is expected. Narrowing both sides matters: the
        // text 0.1 and a stored 0.1f widened to 0.100000001490116 differ as doubles but are the
        // same float.
        ASSERT_TRUE(actual.is_number()) << where;
        EXPECT_EQ(static_cast<float>(expected.get<double>()), static_cast<float>(actual.get<double>())) << where;
    } else {
        EXPECT_EQ(expected, actual) << where;
    }
}

// A fresh, empty data folder for the test, with preferences and the
// "first load finished" flag reset, and every log line captured.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tollway-savedata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Paths::SetPersistentDataPath(m_dir);
        engine::PlayerPrefs::Unload();
        Game::SavedDatas::s_dataLoaded = false;
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back({level, std::string(msg)});
        });
    }
    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::PlayerPrefs::Unload();
        Game::SavedDatas::s_dataLoaded = false;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string SavePath() const { return m_dir + "/product.sav"; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir + "/" + name); }
    // Sorted because directory_iterator gives no particular order, which lets tests compare
    // against a fixed list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Takes m_logMutex, which is not recursive, so do not call this or Logged while holding it.
    size_t ErrorCount() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        size_t n = 0;
        for (const auto& [level, msg] : m_log) n += level == engine::log::Level::Error;
        return n;
    }
    bool Logged(engine::log::Level level, std::string_view part) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const auto& [l, msg] : m_log)
            if (l == level && msg.find(part) != std::string::npos) return true;
        return false;
    }

    std::string m_dir;
    engine::log::SinkId m_sink = 0;
    std::mutex m_logMutex;
    std::vector<std::pair<engine::log::Level, std::string>> m_log;
};

}  // namespace tollway_test

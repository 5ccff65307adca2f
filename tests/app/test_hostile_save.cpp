// Saves that decode but hold values no game could have written: every count,
// level, index, timer and amount is brought into the game's ranges at load
// (and logged), the gain table stays as small as the content, and station
// lists that name one record from many slots cost no more than the content.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/test_gamedatas_support.h"
#include "data/GameDatas.h"
#include "data/SaveDomain.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/save/SaveSchemas.h"
#include "game/Upgrade.h"
#include "nrbf/Nrbf.h"
#include "support/TestSupport.h"

namespace {

using Game::GameDatas;
using Game::GameDatasServices;
using Game::SavedDatas;
using Game::UpgradeType;
using tollway_test::DataFolderTest;
using tollway_test::FixturePath;
using tollway_test::ReadBytes;
using tollway_test::WriteBytes;
using Level = engine::log::Level;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class HostileSaveTest : public DataFolderTest {
protected:
    void TearDown() override {
        Game::Upgrade::SetLevelSource(nullptr);
        Game::Upgrade::ClearVehicleGains();
        DataFolderTest::TearDown();
    }

    // The mid-game fixture with `change` applied, written as the save file.
    template <class F>
    void InstallChanged(F change) {
        SavedDatas d = Game::SaveGraph::FromBytes(ReadBytes(FixturePath("saved_midgame.nrbf")));
        change(d);
        WriteBytes(SavePath(), Game::SaveGraph::ToBytes(d));
    }

    // Six configured stations and six records, as the shipped content has.
    GameDatas Load() {
        GameDatasServices s;
        s.maxFarmCount = [] { return 6; };
        s.getMaxFarmCount = [] { return 6; };
        GameDatas datas(std::move(s));
        datas.LoadDatas();
        return datas;
    }
};

TEST_F(HostileSaveTest, EveryValueIsBroughtIntoTheGamesRangesAndLogged) {
    REQUIRE_FIXTURES();
    struct Case {
        const char* name;
        void (*change)(SavedDatas&);
        void (*check)(const GameDatas&);
        const char* logged;  // part of the warning naming the field
    };
    const Case cases[] = {
        {"vehicle level from a bit flip", [](SavedDatas& d) { (*d.Farms)[0].upgrades[0] = 1048590; },
         [](const GameDatas& g) { EXPECT_EQ(g.GetUpgradeLevel(0, UpgradeType::UnlockedVehicle), 7); },
         "Farms[0].upgrades[UnlockedVehicle] 1048590 brought to 7"},
        {"negative and huge levels of the other kinds",
         [](SavedDatas& d) {
             (*d.Farms)[1].upgrades = {0, 2147483647, -5, 40, 1000};
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.GetUpgradeLevel(1, UpgradeType::SpawnRate), 100);
             EXPECT_EQ(g.GetUpgradeLevel(1, UpgradeType::TollTier), 0);
             EXPECT_EQ(g.GetUpgradeLevel(1, UpgradeType::UnlockedLanes), 9);
             EXPECT_EQ(g.GetUpgradeLevel(1, UpgradeType::CashRate), 100);
         },
         "Farms[1].upgrades[SpawnRate] 2147483647 brought to 100"},
        {"upgrade list of the wrong length", [](SavedDatas& d) { (*d.Farms)[0].upgrades = {3}; },
         [](const GameDatas& g) {
             EXPECT_EQ(g.GetUpgradeLevel(0, UpgradeType::UnlockedVehicle), 3);
             EXPECT_EQ(g.GetUpgradeLevel(0, UpgradeType::CashRate), 0);
         },
         "Farms[0].upgrades count 1 brought to 5"},
        {"lane count and lane levels",
         [](SavedDatas& d) {
             (*d.Farms)[0].unlockedLanes = std::vector<int32_t>(500, -3);
             (*d.Farms)[2].unlockedLanes.clear();
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.GetLaneCount(0), 10);
             EXPECT_EQ(g.GetLaneLevel(0, 9), 0);
             EXPECT_EQ(g.GetLaneCount(2), 1);
         },
         "Farms[0].unlockedLanes count 500 brought to 10"},
        {"stations outside the configuration",
         [](SavedDatas& d) {
             d.unlockedFarms = std::vector<int32_t>{0, 7, 7, -1, 1, 1, 2147483647};
             d.selectedFarm = 99;
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.UnlockedFarmCount(), 2);
             EXPECT_TRUE(g.IsFarmUnlocked(0) && g.IsFarmUnlocked(1));
             EXPECT_EQ(g.selectedFarm(), 1);
         },
         "unlockedFarms (7 entries) brought to the first 2 stations"},
        {"station records past the content", [](SavedDatas& d) { d.Farms->resize(400); },
         [](const GameDatas& g) { EXPECT_EQ(g.FarmCount(), static_cast<int32_t>(Game::SaveGraph::kMaxFarmsRead)); },
         "station records"},
        {"mission pack index and progress",
         [](SavedDatas& d) {
             d.currentMissionPack->index = -4;
             d.currentMissionPack->missions[1].value = kNaN;
             d.currentMissionPack->missions[2].value = -kInf;
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.currentMissionPackNumber(), 0);
             EXPECT_EQ(g.GetMissionValue(1), 0.0f);
             EXPECT_EQ(g.GetMissionValue(2), 0.0f);
         },
         "currentMissionPack.index -4 brought to 0"},
        {"booster timers",
         [](SavedDatas& d) {
             d.bonusesTimers = {kInf, kNaN, 1e30f, 4.0f, 5.0f};
         },
         [](const GameDatas& g) {
             ASSERT_EQ(g.savedDatas().bonusesTimers.size(), 3u);
             for (float t : g.savedDatas().bonusesTimers) {
                 EXPECT_TRUE(std::isfinite(t));
                 EXPECT_LE(t, Game::SaveDomain::kMaxTimerSeconds);
             }
             EXPECT_EQ(g.savedDatas().bonusesTimers[1], 0.0f);
         },
         "bonusesTimers count 5 brought to 3"},
        {"money below zero",
         [](SavedDatas& d) {
             d.coins = core::BigInteger(-100);
             d.pendingCoins = core::BigInteger::Parse("-98765432109876543210");
             d.xp = core::BigInteger(-1);
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.coins(), core::BigInteger(0));
             EXPECT_EQ(g.pendingCoins(), core::BigInteger(0));
             EXPECT_EQ(g.xp(), core::BigInteger(0));
         },
         "coins a negative amount brought to 0"},
        {"level and floats",
         [](SavedDatas& d) {
             d.level = 2147483647;
             d.jackpotProgress = kNaN;
             d.moneyMultiplierRemainingTime = kInf;
             d.distance = -kInf;
         },
         [](const GameDatas& g) {
             EXPECT_EQ(g.level(), Game::SaveDomain::kMaxLevel);
             EXPECT_EQ(g.jackpotProgress(), 0.0f);
             EXPECT_EQ(g.moneyMultiplierRemainingTime(), 0.0f);
             EXPECT_EQ(g.distance(), 0.0f);
         },
         "level 2147483647 brought to 100000"},
        {"negative level", [](SavedDatas& d) { d.level = -7; }, [](const GameDatas& g) { EXPECT_EQ(g.level(), 1); },
         "level -7 brought to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedDatas::s_dataLoaded = false;
        m_log.clear();
        InstallChanged(c.change);
        GameDatas g = Load();
        c.check(g);
        EXPECT_TRUE(Logged(Level::Warning, c.logged)) << c.logged;
        // What is written back is already in range: the next load corrects nothing.
        g.dirty = true;
        ASSERT_TRUE(g.SaveDatas());
        SavedDatas::s_dataLoaded = false;
        m_log.clear();
        GameDatas again = Load();
        (void)again;
        EXPECT_FALSE(Logged(Level::Warning, "brought to")) << "the corrected record was not saved";
    }
}

// An untouched record needs no correction, so nothing is logged for it.
TEST_F(HostileSaveTest, AGoodSaveIsLeftAsItIs) {
    REQUIRE_FIXTURES();
    // The fixture is made for the reader (a negative pending amount, more
    // vehicle kinds than the game draws); as a player's save it needs these.
    InstallChanged([](SavedDatas& d) {
        d.pendingCoins = core::BigInteger(5);
        (*d.Farms)[0].upgrades[0] = 5;
    });
    const GameDatas g = Load();
    EXPECT_FALSE(Logged(Level::Warning, "brought to"));
    EXPECT_EQ(g.level(), Game::SaveGraph::FromBytes(ReadBytes(FixturePath("saved_midgame.nrbf"))).level);
}

// The gain table is built from the loaded levels: a level from a bit flip
// gives the content's eight vehicle kinds, not a million big powers.
TEST_F(HostileSaveTest, GainTableIsAsLargeAsTheContent) {
    REQUIRE_FIXTURES();
    InstallChanged([](SavedDatas& d) {
        for (Game::Farm& f : *d.Farms) f.upgrades = {1048590, 0, 0, 0, 2147483647};
        d.unlockedFarms = std::vector<int32_t>{0, 1, 2, 3, 4, 5};
    });
    GameDatas g = Load();
    ASSERT_EQ(g.GetUpgradeLevel(0, UpgradeType::UnlockedVehicle), 7);
    Game::Upgrade::SetLevelSource(&g);
    Game::Upgrade::ClearVehicleGains();
    Game::Upgrade::AddVehicleGains();
    ASSERT_EQ(Game::Upgrade::vehicleGains().size(), 6u);
    for (const auto& station : Game::Upgrade::vehicleGains()) EXPECT_LE(station.size(), 8u);
    EXPECT_EQ(Game::Upgrade::vehicleGains().front().size(), 8u);
    EXPECT_GT(Game::Upgrade::GetOfflineEarning(), core::BigInteger(0));
}

// One station record named from 20,000 list slots, its lane list long
// (copied out slot by slot that would be 4 * 10^8 lanes, 1.6 GB):
// reading copies at most the stations and lanes the game can have.
TEST_F(HostileSaveTest, OneStationNamedFromEverySlotIsReadBounded) {
    auto root = std::dynamic_pointer_cast<nrbf::ClassObject>(Game::SaveGraph::ToGraph(SavedDatas{}));
    ASSERT_TRUE(root);
    auto farmsList = root->Get("Farms");
    ASSERT_NE(farmsList, nullptr);
    Game::Farm big;
    big.unlockedLanes.assign(20000, 1);
    SavedDatas one;
    one.Farms = std::vector<Game::Farm>{big};
    auto withOne = std::dynamic_pointer_cast<nrbf::ClassObject>(Game::SaveGraph::ToGraph(one));
    const nrbf::ClassObject* list = nrbf::AsClass(*withOne->Get("Farms"));
    ASSERT_NE(list, nullptr);
    const nrbf::Value farm = nrbf::ReadList(*list).items.at(0);
    std::vector<nrbf::Value> slots(20000, farm);  // the same record every time
    for (nrbf::Member& m : root->members) {
        if (m.name == "Farms")
            m.value = nrbf::ObjectPtr(nrbf::MakeList(
                nrbf::TypeRef::Class(std::string(Game::SaveSchemas::kFarm), std::string(nrbf::kDefaultGameLibrary)),
                std::move(slots), 1 << 15));
    }
    const std::vector<uint8_t> bytes = nrbf::Write(root);
    ASSERT_LE(bytes.size(), nrbf::ReadLimits{}.maxInputBytes);
    const SavedDatas d = Game::SaveGraph::FromBytes(bytes);
    ASSERT_TRUE(d.Farms);
    EXPECT_EQ(d.Farms->size(), Game::SaveGraph::kMaxFarmsRead);
    EXPECT_EQ(d.Farms->front().unlockedLanes.size(), Game::SaveGraph::kMaxFarmListRead);
}

// The save is read to one byte past what the reader takes; a longer file is
// refused like a corrupt one (moved aside, a new game starts).
TEST_F(HostileSaveTest, FileOverTheReadersLimitIsRefusedUnread) {
    const size_t limit = nrbf::ReadLimits{}.maxInputBytes;
    std::vector<uint8_t> bytes = Game::SaveGraph::ToBytes(SavedDatas{});
    bytes.resize(limit + 1, 0);
    WriteBytes(SavePath(), bytes);
    const Game::SaveFile::ReadResult over = Game::SaveFile::Read(SavePath());
    EXPECT_EQ(over.status, Game::SaveFile::ReadStatus::TooLarge);
    EXPECT_TRUE(over.bytes.empty());

    bytes.resize(limit);
    WriteBytes(SavePath(), bytes);
    EXPECT_EQ(Game::SaveFile::Read(SavePath()).status, Game::SaveFile::ReadStatus::Ok);

    bytes.resize(limit + 1, 0);
    WriteBytes(SavePath(), bytes);
    const GameDatas g = Load();
    EXPECT_EQ(g.level(), 1);
    EXPECT_FALSE(Exists("product.sav") && std::filesystem::file_size(SavePath()) > limit)
        << "the big file was moved aside";
    EXPECT_TRUE(Logged(Level::Warning, "Unreadable save file kept as"));
}

// Class names come from the file: in errors and the log they are escaped
// and cut, so a save cannot forge log lines or send terminal escapes.
TEST_F(HostileSaveTest, ClassNamesFromTheFileAreEscapedInErrorsAndTheLog) {
    const std::string forged = "Evil\nERROR forged line\x1b[31m" + std::string(128 * 1024, 'x');
    auto root = nrbf::MakeClass(forged, std::string(nrbf::kDefaultGameLibrary));
    root->Add("level", nrbf::MemberType::OfPrimitive(nrbf::PrimitiveType::Int32), int32_t{3});
    const std::vector<uint8_t> bytes = nrbf::Write(root);
    try {
        Game::SaveGraph::FromBytes(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const Game::SaveGraphError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
        EXPECT_LT(message.size(), 1000u);
        EXPECT_NE(message.find("Evil\\nERROR"), std::string::npos) << message;
    }
    WriteBytes(SavePath(), bytes);
    Load();
    std::lock_guard<std::mutex> lock(m_logMutex);
    bool found = false;
    for (const auto& [level, msg] : m_log) {
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg.substr(0, 200);
        EXPECT_EQ(msg.find('\x1b'), std::string::npos);
        EXPECT_LT(msg.size(), 2000u);
        found = found || msg.find("Evil\\") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

}  // namespace

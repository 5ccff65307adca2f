// Player data: loading (first launch, fixtures, legacy layout, unreadable
// files), saving rules, station and upgrade operations, boosters, settings.
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "data/GameDatas.h"
#include "data/PlayerPrefKey.h"
#include "data/SaveGraph.h"
#include "data/save/SaveSchemas.h"
#include "nrbf/JsonConverter.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/TestSupport.h"
#include "test_gamedatas_support.h"

namespace {

using Game::GameDatas;
using Game::GameDatasServices;
using Game::SavedDatas;
using Game::UpgradeType;
using Game::Boosters::BoosterType;
using Game::Types::Language;
using tollway_test::DataFolderTest;
using tollway_test::ExpectSameValue;
using tollway_test::FixturePath;
using tollway_test::ReadBytes;
using tollway_test::ReadJson;
using tollway_test::ToJson;
using tollway_test::WriteBytes;
using Level = engine::log::Level;

// Hooks that record what the player data asked of the rest of the game.
struct Probe {
    // Counts requests to save, not writes: the hook only adds one, and a test that wants a file
    // calls SaveDatas itself.
    int saveRequests = 0;
    int gainRebuilds = 0;
    // Stays at -1 until a rebuild happens with an owner set, so a missing rebuild cannot be
    // mistaken for a real count.
    int unlockedAtRebuild = -1;
    // Mixer calls in the order they were made, each with the parameter name and the level in
    // decibels.
    std::vector<std::pair<std::string, float>> mixer;
    std::vector<std::string> languageSwitches;
    // What the localization tables claim to show at present. A switch is only recorded in
    // languageSwitches and does not change this value, so tests set it by hand.
    std::string currentLanguage = "English";
    std::vector<std::string> tables = {"English", "French", "German"};
    // Base duration in seconds, indexed by the booster's enum value; GoldenVehicle is the 45.
    std::vector<float> boosterTimer = {30.0f, 45.0f, 0.0f};
    int maxFarmCount = 2;
    // Level needed for each station after the first. The lookup throws for any other station,
    // which exposes a question about one that does not exist.
    std::map<int, int> unlockLevels = {{1, 5}, {2, 12}};

    // The hooks keep a pointer to this probe and read its fields when called, so a test can change
    // a field after handing them out. The probe must outlive the player data. Pass nullptr as
    // owner when the unlocked count during a rebuild does not matter.
    GameDatasServices Services(GameDatas* owner) {
        GameDatasServices s;
        s.requestSave = [this] { ++saveRequests; };
        s.addVehicleGains = [this, owner] {
            ++gainRebuilds;
            // Reads the count at the moment of the call, which lets a test tell whether the
            // station was added before or after the rebuild.
            if (owner) unlockedAtRebuild = owner->UnlockedFarmCount();
        };
        s.maxFarmCount = [this] { return maxFarmCount; };
        s.getMaxFarmCount = [this] { return maxFarmCount; };
        s.getFarmUnlockLevel = [this](int32_t n) { return unlockLevels.at(n); };
        s.boosterTimer = [this](BoosterType t) { return boosterTimer.at(static_cast<size_t>(t)); };
        s.setMixerFloat = [this](std::string_view p, float db) { mixer.emplace_back(std::string(p), db); };
        s.currentLanguage = [this] { return currentLanguage; };
        s.hasLanguage = [this](std::string_view n) {
            return std::find(tables.begin(), tables.end(), n) != tables.end();
        };
        s.setCurrentLanguage = [this](std::string_view n) { languageSwitches.emplace_back(n); };
        return s;
    }
};

class GameDatasTest : public DataFolderTest {
protected:
    // The base class prepares the data folder first. The hooks are set before any test body runs,
    // since loading already asks for the station limit.
    void SetUp() override {
        DataFolderTest::SetUp();
        datas.services() = probe.Services(&datas);
    }
    // Puts a fixture where the game looks for its save; call it before LoadDatas.
    void Install(const std::string& fixture) { WriteBytes(SavePath(), ReadBytes(FixturePath(fixture))); }

    // Declared before the player data, so it is destroyed after it and the hooks never point to a
    // dead probe.
    Probe probe;
    GameDatas datas;
};

// ---- Reading the fixtures ----

TEST(SaveGraphFixtures, EveryPlayerSaveDecodesToItsStatedValues) {
    REQUIRE_FIXTURES();
    for (const char* name : {"saved_fresh", "saved_midgame", "saved_legacy", "saved_nulls", "saved_otherlib"}) {
        // Adds the fixture name to any failure inside the loop, including those reported from
        // helper functions.
        SCOPED_TRACE(name);
        const nlohmann::json expected = ReadJson(FixturePath(std::string(name) + ".json"));
        // The type name uses the .NET form, with a plus sign between the outer and the nested
        // class. ASSERT stops here because comparing the values of another type would only add
        // noise.
        ASSERT_EQ(expected["type"], "Game.GameDatas+SavedDatas");
        const SavedDatas d = Game::SaveGraph::FromBytes(ReadBytes(FixturePath(std::string(name) + ".nrbf")));
        ExpectSameValue(expected["value"], ToJson(d), name);
    }
}

// Decodes a file, encodes the record and decodes it again. Records are compared and not bytes, so
// the written layout may differ from the fixture as long as no value is lost.
TEST(SaveGraphFixtures, WrittenRecordsReadBackUnchanged) {
    REQUIRE_FIXTURES();
    for (const char* name : {"saved_midgame", "saved_legacy", "saved_nulls", "saved_otherlib"}) {
        SCOPED_TRACE(name);
        const SavedDatas d = Game::SaveGraph::FromBytes(ReadBytes(FixturePath(std::string(name) + ".nrbf")));
        EXPECT_EQ(Game::SaveGraph::FromBytes(Game::SaveGraph::ToBytes(d)), d);
    }
}

TEST(SaveGraphFixtures, ListCapacityGrowsLikeThePlatformList) {
    // A .NET list starts at 4 and doubles when full: 5 items need 8, 9 need 16, and 300 need 512
    // because 256 is too small. An empty list has capacity 0.
    const std::vector<std::pair<size_t, int32_t>> cases = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {300, 512}};
    for (auto [size, capacity] : cases) EXPECT_EQ(Game::SaveGraph::ListCapacity(size), capacity) << size;
}

TEST(SaveGraphFixtures, WrongRootOrMemberTypeIsRefused) {
    REQUIRE_FIXTURES();
    // The tuning cache is valid NRBF whose root is a string, not a record.
    EXPECT_THROW(Game::SaveGraph::FromBytes(ReadBytes(FixturePath("tuning_cache.nrbf"))), Game::SaveGraphError);
    // ToGraph returns a general node, so the cast is needed to reach the members of the root
    // record.
    auto root = std::dynamic_pointer_cast<nrbf::ClassObject>(Game::SaveGraph::ToGraph(SavedDatas{}));
    // The level is an integer, so a float in its place must be refused and not cut to 1.
    root->Find("level")->value = 1.5f;
    EXPECT_THROW(Game::SaveGraph::FromGraph(root), Game::SaveGraphError);
}

// ---- Loading ----

// The fixture is the earlier version's fresh record, in which nothing ever
// turned the first spin's top prize on; a new player's record here starts
// with it on, and everything else as the fixture has it.
nlohmann::json FreshRecord() {
    nlohmann::json doc = ReadJson(FixturePath("saved_fresh.json"));
    doc["value"]["isFirstJackpot"] = true;
    return doc;
}

// With no save file, loading builds a default record, runs the same repairs as on a loaded one and
// announces completion once. Writing at this point would create a save before the player has done
// anything.
TEST_F(GameDatasTest, FirstLaunchGivesTheRepairedDefaultRecordAndWritesNothing) {
    REQUIRE_FIXTURES();
    int loads = 0;
    auto sub = GameDatas::onLoadComplete.Subscribe([&] { ++loads; });
    datas.LoadDatas();
    EXPECT_EQ(loads, 1);
    // This flag is static, so it outlives a single GameDatas. Tests that stand in for a new launch
    // set it back to false before they load again.
    EXPECT_TRUE(SavedDatas::s_dataLoaded);
    ExpectSameValue(FreshRecord()["value"], ToJson(datas.savedDatas()), "fresh");
    EXPECT_TRUE(Files().empty()) << "loading must not write";
    EXPECT_EQ(datas.UnlockedFarmCount(), 1);
    // Two station records exist because the probe allows two stations, while only station 0 is
    // unlocked. The two counts must not be confused.
    EXPECT_EQ(datas.FarmCount(), 2);
    EXPECT_EQ(datas.playerPrefDatas(), Game::PlayerPrefDatas{});
}

TEST_F(GameDatasTest, SavedDefaultRecordIsByteForByteTheFixtureForm) {
    REQUIRE_FIXTURES();
    datas.LoadDatas();
    // Set by hand because SaveDatas skips the write when nothing has changed, and a fresh load
    // counts as no change.
    datas.dirty = true;
    ASSERT_TRUE(datas.SaveDatas());
    // Reads the written file through the general converter instead of SaveGraph, so an error made
    // in the same way by SaveGraph's reader and writer cannot cancel itself out.
    const nrbf::JsonConverter converter(Game::SaveSchemas::PlayerSave());
    const auto written = converter.ToJson(nrbf::Read(ReadBytes(SavePath())));
    // Printing and parsing again gives the plain nlohmann::json that the comparison works with.
    const nlohmann::json actual = nlohmann::json::parse(written.dump());
    ExpectSameValue(FreshRecord(), actual, "written", /*withCapacity=*/true);
}

// The older layout keeps one station's upgrades at the top of the record. Loading moves them to
// station 0, clears the old list so that it cannot be applied twice, and adds default stations up
// to the limit of two.
TEST_F(GameDatasTest, SingleStationFileMigratesIntoStationZero) {
    REQUIRE_FIXTURES();
    Install("saved_legacy.nrbf");
    WriteBytes(SavePath() + ".tmp", {1, 2, 3});  // left by a save that was cut short
    datas.LoadDatas();
    const SavedDatas& d = datas.savedDatas();
    // Checked with ASSERT because the lines below look inside the optional list and index it.
    ASSERT_TRUE(d.Farms.has_value());
    ASSERT_EQ(d.Farms->size(), 2u);
    EXPECT_EQ((*d.Farms)[0].upgrades, (std::vector<int32_t>{3, 1, 2, 1, 4}));
    EXPECT_EQ((*d.Farms)[1], Game::Farm{});
    EXPECT_TRUE(d.upgrades.empty());
    EXPECT_EQ(d.unlockedFarms, std::vector<int32_t>{0});
    EXPECT_TRUE(d.haveCompleteTutorial);
    EXPECT_EQ(d.bonusesTimers, (std::vector<float>{0.0f, 14.5f, 0.0f}));
    // The old top-level lane list keeps its contents, unlike the top-level upgrades, which are
    // emptied.
    EXPECT_EQ(d.unlockedLanes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(d.level, 6);
    EXPECT_EQ(d.coins, core::BigInteger(4821));
    // The levels {3, 1, 2, 1, 4} are indexed by upgrade type, and CashRate is the last one, so the
    // lookup reads 4 from the migrated station.
    EXPECT_EQ(datas.GetUpgradeLevel(0, UpgradeType::CashRate), 4);
    EXPECT_EQ(datas.currentMissionPackNumber(), 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"product.sav"}) << "the stale temporary file is gone";
}

// Fills in whatever the file leaves null and adds stations when there are too few, but never cuts
// the list: the midgame save keeps its five stations although the probe allows two. Cutting it
// would destroy a player's progress.
TEST_F(GameDatasTest, MigrationRepairsMissingPartsAndKeepsLongerStationLists) {
    REQUIRE_FIXTURES();
    struct Case {
        const char* fixture;
        size_t farms;
        bool tutorial;
    };
    for (const Case& c : {Case{"saved_nulls.nrbf", 2, true}, Case{"saved_midgame.nrbf", 5, true},
                          Case{"saved_otherlib.nrbf", 2, false}}) {
        SCOPED_TRACE(c.fixture);
        Install(c.fixture);
        // Returns the static flag to its state at program start, so each fixture is loaded as in a
        // new launch.
        SavedDatas::s_dataLoaded = false;
        GameDatas d(probe.Services(nullptr));
        d.LoadDatas();
        // All three are optional in the record and null in some files; the checks below may only
        // look inside once this holds.
        ASSERT_TRUE(d.savedDatas().Farms && d.savedDatas().currentMissionPack && d.savedDatas().unlockedFarms);
        EXPECT_EQ(d.savedDatas().Farms->size(), c.farms);
        // One timer for each of the three booster types, so indexing by type stays within the
        // list.
        EXPECT_EQ(d.savedDatas().bonusesTimers.size(), 3u);
        EXPECT_EQ(d.savedDatas().haveCompleteTutorial, c.tutorial);
        EXPECT_FALSE(d.savedDatas().unlockedFarms->empty());
    }
}

TEST_F(GameDatasTest, MissingLevelReadsZeroAndIsRepairedToOne) {
    auto root = std::dynamic_pointer_cast<nrbf::ClassObject>(Game::SaveGraph::ToGraph(SavedDatas{}));
    // Cuts two members out of an otherwise complete record, as in a file written before they
    // existed. The rest stays valid, so the load must succeed and not fall back to a fresh game.
    std::erase_if(root->members, [](const nrbf::Member& m) { return m.name == "level" || m.name == "stage"; });
    WriteBytes(SavePath(), nrbf::Write(root));
    datas.LoadDatas();
    EXPECT_EQ(datas.level(), 1);
    EXPECT_EQ(datas.savedDatas().stage, 0) << "a missing member reads as 0; only level is repaired";
}

// A file that can be read but not understood is renamed and kept, and play starts from the default
// record. The same folder serves all four cases, so the kept copies pile up and show that none
// replaces another.
TEST_F(GameDatasTest, UnreadableFileIsKeptAsideAndTheGameStartsFresh) {
    REQUIRE_FIXTURES();
    std::vector<uint8_t> midgame = ReadBytes(FixturePath("saved_midgame.nrbf"));
    // The cases fail at different depths: bytes that are no record stream, no bytes at all, a real
    // save cut in half, and a valid stream whose root is a string.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"garbage", {'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
        {"truncated", std::vector<uint8_t>(midgame.begin(), midgame.begin() + midgame.size() / 2)},
        {"not a progress record", ReadBytes(FixturePath("tuning_cache.nrbf"))},
    };
    // Number of copies already set aside by earlier cases; it goes from 0 to 4 over the loop.
    size_t asideBefore = 0;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteBytes(SavePath(), bytes);
        SavedDatas::s_dataLoaded = false;
        GameDatas d(probe.Services(nullptr));
        d.LoadDatas();
        EXPECT_TRUE(Logged(Level::Error, "cannot be read"));
        ExpectSameValue(FreshRecord()["value"], ToJson(d.savedDatas()), what);
        // One more copy aside, holding exactly the player's bytes; none replaced.
        std::vector<std::string> files = Files();
        // The preferences file appears after the first case has saved, so it is taken out before
        // counting.
        std::erase(files, "prefs.json");
        // At this point the bad file has been moved and no new save written, so the folder holds
        // the kept copies alone.
        ASSERT_EQ(files.size(), asideBefore + 1);
        asideBefore = files.size();
        bool found = false;
        // Names of the kept copies are not fixed here, so every file is compared with the original
        // bytes.
        for (const std::string& f : files) found = found || ReadBytes(m_dir + "/" + f) == bytes;
        EXPECT_TRUE(found);
        // The next save after a change writes a fresh, readable file.
        d.coins(core::BigInteger(7));
        ASSERT_TRUE(d.SaveDatas());
        EXPECT_EQ(Game::SaveGraph::FromBytes(ReadBytes(SavePath())).coins, core::BigInteger(7));
        // Removes the good save, which would otherwise be counted as one more kept copy in the
        // next case.
        std::filesystem::remove(SavePath());
    }
}

TEST_F(GameDatasTest, ASaveThatCannotBeReadIsNeitherMovedNorOverwritten) {
    // A folder where the file should be reads as an I/O failure, as a file
    // without read permission would (the tests may run as root, for whom
    // permissions do not apply).
    std::filesystem::create_directory(SavePath());
    // Gives the folder a content, so a replacement or a removal by the game would be noticed
    // below.
    WriteBytes(SavePath() + "/inside", {1, 2, 3});
    SavedDatas::s_dataLoaded = false;
    GameDatas d(probe.Services(nullptr));
    d.LoadDatas();
    EXPECT_TRUE(Logged(Level::Error, "playing without saving"));
    EXPECT_EQ(d.level(), 1);
    d.coins(core::BigInteger(7));
    // A failed read says nothing about the contents, which may be fine. Saving therefore stays off
    // for this session and reports false, even though there is a change to write.
    EXPECT_FALSE(d.SaveDatas());
    EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
    EXPECT_EQ(ReadBytes(SavePath() + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
    std::vector<std::string> files = Files();
    std::erase(files, "prefs.json");
    // The one remaining entry is the folder itself, still under the name of the save file.
    EXPECT_EQ(files, std::vector<std::string>{"product.sav"}) << "nothing moved aside";
    // Once the file can be read again, the next launch plays and saves as usual.
    std::filesystem::remove_all(SavePath());
    // Only a new load turns saving on again, so the recovery is tested with a second object and a
    // cleared flag.
    SavedDatas::s_dataLoaded = false;
    GameDatas again(probe.Services(nullptr));
    again.LoadDatas();
    again.coins(core::BigInteger(9));
    EXPECT_TRUE(again.SaveDatas());
}

// ---- Saving ----

TEST_F(GameDatasTest, NothingIsWrittenBeforeTheFirstLoad) {
    // No load has taken place, so the record holds defaults. Writing it now would replace a
    // player's real progress with an empty game.
    datas.coins(core::BigInteger(100));
    EXPECT_TRUE(datas.dirty);
    datas.SaveDatas();
    EXPECT_TRUE(Files().empty()) << "neither the save file nor the preferences";
    EXPECT_TRUE(datas.dirty) << "the change is still pending";
    // The static function answers true although it writes nothing, so its result alone does not
    // prove that a file exists.
    EXPECT_TRUE(SavedDatas::SaveDatas(datas.savedDatas()));
    EXPECT_TRUE(Files().empty());
}

TEST_F(GameDatasTest, SaveWithDirtyClearWritesNothing) {
    datas.LoadDatas();
    // Applying the settings goes through the same setters that mark a change, so this also checks
    // that loading alone leaves nothing to save.
    datas.LoadSettings();
    ASSERT_FALSE(datas.dirty);
    // Having nothing to write counts as success, so callers need not look at dirty first.
    EXPECT_TRUE(datas.SaveDatas());
    EXPECT_TRUE(Files().empty());
}

// Changes something of each kind, saves, then loads into a second object with the static flag and
// the preferences set back, as after a restart. Progress goes to the save file and settings go to
// the preferences.
TEST_F(GameDatasTest, ProgressAndSettingsSurviveARestart) {
    datas.LoadDatas();
    // This number has 38 digits, far beyond 64 bits, so a step that passes through a built-in
    // integer would lose digits.
    datas.coins(core::BigInteger::Parse("98765432109876543210987654321098765432"));
    // The lowest int32 value, written as a subtraction because 2147483648 by itself does not fit
    // in an int.
    datas.pendingCoins(core::BigInteger(-2147483647 - 1));
    datas.level(9);
    datas.IncreaseUpgradeLevel(0, UpgradeType::UnlockedLanes);
    datas.UnlockFarm(1);
    datas.SetMissionValue(2, 0.75f);
    datas.isSoundActive(false);
    datas.musicVolume(0.25f);
    datas.isVibrationActive(false);
    datas.firstTimeOEPopup(false);
    datas.language(Language::French);
    ASSERT_TRUE(datas.SaveDatas());
    EXPECT_FALSE(datas.dirty);

    // Settings are stored under their fixed keys, booleans as integers.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Game::PlayerPrefKey::SoundActive, -1), 0);
    // The fallback of -1 is outside the valid range, so a key that was never written cannot look
    // like a stored value. 0.25 is exact in binary, so plain equality works.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(Game::PlayerPrefKey::MusicVolume, -1), 0.25f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Game::PlayerPrefKey::Language, -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Game::PlayerPrefKey::EnableOENotifications, -1), 0);

    // Taken as a copy before the restart, to compare the complete record and not just the fields
    // changed above.
    const SavedDatas before = datas.savedDatas();
    // The tables start in English at every launch; the stored choice stays.
    probe.currentLanguage = "English";
    GameDatas other(probe.Services(nullptr));
    // Without this the second object would not start as a new launch does, because the flag is
    // shared by all objects.
    SavedDatas::s_dataLoaded = false;
    engine::PlayerPrefs::Reload();
    other.LoadDatas();
    SavedDatas expected = before;
    expected.pendingCoins = core::BigInteger(0);  // a negative amount is never loaded
    EXPECT_EQ(other.savedDatas(), expected);
    EXPECT_FALSE(other.isSoundActive());
    EXPECT_EQ(other.musicVolume(), 0.25f);
    EXPECT_FALSE(other.isVibrationActive());
    EXPECT_FALSE(other.firstTimeOEPopup());
    EXPECT_EQ(other.language(), Language::French);
}

TEST_F(GameDatasTest, FailedWriteKeepsThePreviousFileAndRetriesLater) {
    datas.LoadDatas();
    datas.coins(core::BigInteger(1));
    ASSERT_TRUE(datas.SaveDatas());
    datas.coins(core::BigInteger(2));
    {
        // The limit lasts until the closing brace, so the failed save lies inside the block and
        // the later retry outside it.
        testsupport::FileSizeLimit full(0);  // the disk is full
        EXPECT_FALSE(datas.SaveDatas());
    }
    EXPECT_TRUE(Logged(Level::Error, "Saving the game failed"));
    EXPECT_TRUE(datas.dirty) << "the unsaved change must not be forgotten";
    // The earlier file is still whole, so a failed write must not touch it before the new content
    // is complete.
    EXPECT_EQ(Game::SaveGraph::FromBytes(ReadBytes(SavePath())).coins, core::BigInteger(1));
    // No new change is made before this call: the write happens only because the failed attempt
    // left dirty set.
    EXPECT_TRUE(datas.SaveDatas());
    EXPECT_EQ(Game::SaveGraph::FromBytes(ReadBytes(SavePath())).coins, core::BigInteger(2));
}

// ---- Stations, lanes and upgrades ----

TEST_F(GameDatasTest, LaneAndTollTierUpgradesReshapeTheLanes) {
    datas.LoadDatas();
    // Each TollTier step raises the existing lane by one, so two steps bring the only lane to
    // level 2 before a second lane is added.
    datas.IncreaseUpgradeLevel(0, UpgradeType::TollTier);
    datas.IncreaseUpgradeLevel(0, UpgradeType::TollTier);
    ASSERT_EQ(datas.GetLaneCount(0), 1);
    ASSERT_EQ(datas.GetLaneLevel(0, 0), 2);
    // Clears the traces of the two setup upgrades, so the checks at the end count just the three
    // that follow.
    datas.dirty = false;
    probe.saveRequests = 0;

    datas.IncreaseUpgradeLevel(0, UpgradeType::UnlockedLanes);
    // A new lane starts at level 0 and not at the level of its neighbour, giving {2, 0}.
    EXPECT_EQ(datas.savedDatas().Farms->at(0).unlockedLanes, (std::vector<int32_t>{2, 0}));
    datas.IncreaseUpgradeLevel(0, UpgradeType::TollTier);
    // TollTier raises every lane of the station by one: {2, 0} becomes {3, 1}, and the gap between
    // the lanes stays.
    EXPECT_EQ(datas.savedDatas().Farms->at(0).unlockedLanes, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(datas.GetUpgradeLevel(0, UpgradeType::UnlockedLanes), 1);
    EXPECT_EQ(datas.GetUpgradeLevel(0, UpgradeType::TollTier), 3);
    EXPECT_EQ(datas.GetLaneCount(1), 1) << "other stations untouched";
    datas.IncreaseUpgradeLevel(0, UpgradeType::CashRate);
    // CashRate is an upgrade without a lane effect, so the list must be the same as before it.
    EXPECT_EQ(datas.savedDatas().Farms->at(0).unlockedLanes, (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(datas.dirty);
    // One request for each upgrade since the reset: UnlockedLanes, TollTier and CashRate.
    EXPECT_EQ(probe.saveRequests, 3);
}

TEST_F(GameDatasTest, UnlockingAStationExtendsTheGainsAfterAppending) {
    datas.LoadDatas();
    datas.dirty = false;
    EXPECT_FALSE(datas.IsFarmUnlocked(1));
    datas.UnlockFarm(1);
    EXPECT_TRUE(datas.IsFarmUnlocked(1));
    EXPECT_EQ(datas.UnlockedFarmCount(), 2);
    EXPECT_EQ(probe.gainRebuilds, 1);
    // The hook saw two unlocked stations, so the new one was already in the list. A rebuild before
    // appending would have seen 1 and left the new station without gains.
    EXPECT_EQ(probe.unlockedAtRebuild, 2);
    EXPECT_EQ(probe.saveRequests, 1);
    EXPECT_TRUE(datas.dirty);

    // UnlockLane takes no station and works on the selected one. Its argument is the level of the
    // added lane, so station 1 goes from {0} to {0, 4}.
    datas.selectedFarm(1);
    datas.UnlockLane(4);
    EXPECT_EQ(datas.savedDatas().Farms->at(1).unlockedLanes, (std::vector<int32_t>{0, 4}));
}

TEST_F(GameDatasTest, StationUnlockLevelGate) {
    datas.LoadDatas();
    struct Case {
        int32_t level;
        int32_t unlocked;  // stations unlocked before asking
        bool expected;
    };
    // Three stations are needed so that the last case has all of them unlocked; set before the
    // loop, as each load reads the limit.
    probe.maxFarmCount = 3;
    // The number of unlocked stations is also the index of the next one. With 1 unlocked, station
    // 1 needs level 5; with 2, station 2 needs level 12. With all 3 unlocked there is no next
    // station, so even level 99 gives false, and the probe's lookup would throw if it were asked.
    const Case cases[] = {{4, 1, false}, {5, 1, true}, {11, 2, false}, {12, 2, true}, {99, 3, false}};
    for (const Case& c : cases) {
        GameDatas d(probe.Services(nullptr));
        d.LoadDatas();
        // Starts at 1 because station 0 is unlocked by the load.
        for (int32_t i = 1; i < c.unlocked; ++i) d.UnlockFarm(i);
        d.level(c.level);
        EXPECT_EQ(d.IsFarmlLevelReached(), c.expected) << "level " << c.level << ", unlocked " << c.unlocked;
    }
}

// The flag is stored in the most recently unlocked station's record. Unlocking another station
// therefore gives a new, unset flag without clearing the old one.
TEST_F(GameDatasTest, NextStationShownFlagIsTheLastUnlockedStations) {
    datas.LoadDatas();
    EXPECT_FALSE(datas.IsNextFarmShown());
    datas.SetNextFarmShown();
    EXPECT_TRUE(datas.IsNextFarmShown());
    EXPECT_TRUE(datas.savedDatas().Farms->at(0).nextFarmShown);
    datas.UnlockFarm(1);
    EXPECT_FALSE(datas.IsNextFarmShown());
}

TEST_F(GameDatasTest, OutOfRangeIndicesAreLoggedAndChangeNothing) {
    datas.LoadDatas();
    const SavedDatas before = datas.savedDatas();
    datas.dirty = false;
    // Reads with a bad index return zero and log an error instead of throwing, so a wrong index
    // does not stop the game.
    EXPECT_EQ(datas.GetUpgradeLevel(7, UpgradeType::SpawnRate), 0);
    EXPECT_EQ(datas.GetUpgradeLevel(0, static_cast<UpgradeType>(9)), 0);
    EXPECT_EQ(datas.GetLaneLevel(0, 3), 0);
    EXPECT_EQ(datas.GetLaneCount(-1), 0);
    datas.IncreaseUpgradeLevel(7, UpgradeType::SpawnRate);
    datas.SetMissionValue(3, 1.0f);
    EXPECT_EQ(datas.GetMissionValue(-1), 0.0f);
    // Selecting a station that does not exist is stored as given; it prepares the UnlockLane call
    // below, which then has no station to work on.
    datas.selectedFarm(9);
    // Selecting a station may count as a change, so the flag is cleared again before the call that
    // must not set it.
    datas.dirty = false;
    datas.UnlockLane(1);
    EXPECT_GE(ErrorCount(), 7u);
    EXPECT_FALSE(datas.dirty);
    SavedDatas after = datas.savedDatas();
    // The selection did change, so it is put back in the copy; the comparison then covers all
    // other fields of the record.
    after.selectedFarm = before.selectedFarm;
    EXPECT_EQ(after, before);
}

// ---- Missions ----

TEST_F(GameDatasTest, MissionStateAndPackNumber) {
    datas.LoadDatas();
    datas.dirty = false;
    // Each call uses another mission slot, so a setter that writes to the wrong index shows up in
    // the reads below.
    datas.SetMissionValue(0, 3.5f);
    datas.SetMissionCompletion(1, true);
    datas.SetMissionClaim(2, true);
    EXPECT_TRUE(datas.dirty);
    EXPECT_EQ(datas.GetMissionValue(0), 3.5f);
    EXPECT_TRUE(datas.GetMissionCompletion(1));
    EXPECT_TRUE(datas.GetMissionClaim(2));
    EXPECT_EQ(datas.currentMissionPack()[1].completed, true);

    // Choosing a pack number also replaces the missions with default ones, so the value,
    // completion and claim set above are gone.
    datas.currentMissionPackNumber(4);
    EXPECT_EQ(datas.currentMissionPackNumber(), 4);
    EXPECT_EQ(datas.currentMissionPack().missions, Game::MissionPackData{}.missions) << "a fresh pack";
}

// ---- Boosters ----

TEST_F(GameDatasTest, BoosterEndsOnceAndKeepsItsOvershoot) {
    datas.LoadDatas();
    std::vector<BoosterType> ended;
    auto sub = GameDatas::OnBoosterEnd.Subscribe([&](BoosterType t) { ended.push_back(t); });
    // Adds the base time multiplied by the factor, here 45 * 1.0 seconds.
    datas.IncreaseBoosterTime(BoosterType::GoldenVehicle, 1.0f);
    // Leaves 45 - 44.99 = 0.01 seconds, just above zero, so the booster is still active. The check
    // allows a small difference because these floats are not exact.
    datas.UpdateBoostersTime(44.99f);
    EXPECT_TRUE(datas.IsBoosterActive(BoosterType::GoldenVehicle));
    EXPECT_NEAR(datas.BoosterRemainingTime(BoosterType::GoldenVehicle), 0.01f, 1e-4f);
    datas.dirty = false;
    // Goes from 0.01 to about -0.01. Crossing zero is what raises the end event, and the negative
    // rest is kept instead of being set to zero.
    datas.UpdateBoostersTime(0.02f);
    EXPECT_EQ(ended, std::vector<BoosterType>{BoosterType::GoldenVehicle});
    EXPECT_FALSE(datas.IsBoosterActive(BoosterType::GoldenVehicle));
    const float overshoot = datas.BoosterRemainingTime(BoosterType::GoldenVehicle);
    EXPECT_NEAR(overshoot, -0.01f, 1e-4f);
    // Two more updates on an ended timer must neither raise the event again nor lower the value,
    // or a stored timer would sink for as long as the game runs.
    datas.UpdateBoostersTime(0.02f);
    datas.UpdateBoostersTime(0.02f);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(datas.BoosterRemainingTime(BoosterType::GoldenVehicle), overshoot);
    EXPECT_EQ(datas.BoosterRemainingTime(BoosterType::AlienInvasion), 0.0f) << "inactive timers are not counted down";
    EXPECT_FALSE(datas.dirty) << "counting down is not a change worth a save";
}

TEST_F(GameDatasTest, IncreasingAnEndedBoosterStartsFromZero) {
    REQUIRE_FIXTURES();
    Install("saved_midgame.nrbf");  // Buldozer timer ended at -0.02
    datas.LoadDatas();
    ASSERT_EQ(datas.BoosterRemainingTime(BoosterType::Buldozer), -0.02f);
    // The probe's third entry is 0 by default, which would add nothing; 8 makes the result
    // visible.
    probe.boosterTimer = {30.0f, 45.0f, 8.0f};
    std::vector<BoosterType> increased;
    auto sub = GameDatas::OnBoosterTimeIncreased.Subscribe([&](BoosterType t) { increased.push_back(t); });
    datas.dirty = false;
    datas.IncreaseBoosterTime(BoosterType::Buldozer, 1.5f);
    // A negative rest is dropped first: 0 + 8 * 1.5 = 12. Adding to the stored -0.02 would give
    // 11.98.
    EXPECT_EQ(datas.BoosterRemainingTime(BoosterType::Buldozer), 12.0f);
    EXPECT_EQ(increased, std::vector<BoosterType>{BoosterType::Buldozer});
    EXPECT_TRUE(datas.dirty);
    EXPECT_EQ(probe.saveRequests, 1);
    // A running timer is extended, not restarted.
    datas.IncreaseBoosterTime(BoosterType::GoldenVehicle, 1.0f);
    // The midgame save has 37.25 seconds left, so the result is 82.25 and the remaining time is
    // not lost.
    EXPECT_EQ(datas.BoosterRemainingTime(BoosterType::GoldenVehicle), 37.25f + 45.0f);
}

// ---- Settings ----

TEST_F(GameDatasTest, AudioSettingsDriveTheMixerInDecibels) {
    struct Case {
        // Each case carries its own setter call, so switches and volumes share one loop.
        std::function<void(GameDatas&)> set;
        const char* parameter;
        float decibels;
    };
    // Volume maps in a straight line to decibels, (volume - 1) * 80: 0.5 gives -40, 0.25 gives -60
    // and 0 gives -80. The sound switch uses just the two ends on the master level.
    const Case cases[] = {
        {[](GameDatas& d) { d.isSoundActive(false); }, "Master", -80.0f},
        {[](GameDatas& d) { d.isSoundActive(true); }, "Master", 0.0f},
        {[](GameDatas& d) { d.musicVolume(0.5f); }, "Music", -40.0f},
        {[](GameDatas& d) { d.musicVolume(1.0f); }, "Music", 0.0f},
        {[](GameDatas& d) { d.sfxVolume(0.0f); }, "Sfx", -80.0f},
        {[](GameDatas& d) { d.sfxVolume(0.25f); }, "Sfx", -60.0f},
    };
    for (const Case& c : cases) {
        // Cleared for every case so that the count below proves one mixer call per setter.
        probe.mixer.clear();
        datas.dirty = false;
        c.set(datas);
        ASSERT_EQ(probe.mixer.size(), 1u) << c.parameter;
        EXPECT_EQ(probe.mixer[0].first, c.parameter);
        EXPECT_EQ(probe.mixer[0].second, c.decibels) << c.parameter;
        EXPECT_TRUE(datas.dirty);
    }
}

TEST_F(GameDatasTest, LoadSettingsAppliesEverySettingAndCountsAsNoChange) {
    // The preferences are filled before LoadDatas, which reads them. No language is stored, so the
    // one from the tables, German, is used.
    engine::PlayerPrefs::SetInt(Game::PlayerPrefKey::SoundActive, 0);
    engine::PlayerPrefs::SetFloat(Game::PlayerPrefKey::MusicVolume, 0.5f);
    engine::PlayerPrefs::SetFloat(Game::PlayerPrefKey::SfxVolume, 0.75f);
    engine::PlayerPrefs::SetInt(Game::PlayerPrefKey::EnableOENotifications, 1);
    probe.currentLanguage = "German";
    datas.LoadDatas();
    EXPECT_TRUE(datas.enableOENotifications());
    EXPECT_EQ(datas.language(), Language::German);
    // LoadDatas has read the values; this call passes them on to the mixer and the language hook.
    datas.LoadSettings();
    EXPECT_FALSE(datas.dirty);
    // Compared as a whole list, so the order and the number of calls count too. 0.75 maps to -20
    // decibels.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Master", -80.0f}, {"Music", -40.0f}, {"Sfx", -20.0f}};
    EXPECT_EQ(probe.mixer, expected);
    EXPECT_EQ(probe.languageSwitches, std::vector<std::string>{"German"});

    // A change made before the settings are re-applied stays pending.
    datas.sessionCount(datas.sessionCount() + 1);
    // The flag must keep its earlier state and not simply be cleared, or the raised session count
    // would never be saved.
    datas.LoadSettings();
    EXPECT_TRUE(datas.dirty);
}

TEST_F(GameDatasTest, LanguageWithoutTablesIsLoggedAndLeavesTheDisplayAlone) {
    // The probe has tables for English, French and German only. The choice is still stored and
    // marked for saving, but the display is not asked to switch to a language it cannot show.
    datas.language(Language::Japanese);
    EXPECT_EQ(datas.language(), Language::Japanese) << "the choice is stored";
    EXPECT_TRUE(datas.dirty);
    EXPECT_TRUE(probe.languageSwitches.empty());
    EXPECT_TRUE(Logged(Level::Error, "Japanese does not exist in the localization tables"));
    // A supported language set afterwards switches normally, so the refused one leaves nothing
    // behind.
    datas.language(Language::French);
    EXPECT_EQ(probe.languageSwitches, std::vector<std::string>{"French"});
}

TEST_F(GameDatasTest, LanguageAtLoadIsTheStoredChoiceThenTheTables) {
    // A stored value wins when it is a known language. Otherwise the language of the tables is
    // used if its name is known, as with Italian, and English if it is not, as with Klingon. The
    // stored 99 matches no language, so German from the tables is used.
    struct Case {
        std::optional<int> stored;
        std::optional<std::string> tablesLanguage;
        Language expected;
    };
    // The tables start in English at every launch: a stored choice must win
    // over them or it is lost at the next start.
    const Case cases[] = {{static_cast<int>(Language::Spanish), "English", Language::Spanish},
                          {static_cast<int>(Language::Spanish), std::nullopt, Language::Spanish},
                          {std::nullopt, "Italian", Language::Italian},
                          {std::nullopt, "Klingon", Language::English},
                          {99, "German", Language::German}};
    for (const Case& c : cases) {
        // Removes what the previous case stored, since a case with no stored value must really
        // find none.
        engine::PlayerPrefs::DeleteKey(Game::PlayerPrefKey::Language);
        if (c.stored) engine::PlayerPrefs::SetInt(Game::PlayerPrefKey::Language, *c.stored);
        GameDatas d(probe.Services(nullptr));
        if (c.tablesLanguage) {
            probe.currentLanguage = *c.tablesLanguage;
        } else {
            // Without this hook nobody can be asked about the tables, so loading has to manage
            // with the stored choice.
            d.services().currentLanguage = nullptr;
        }
        SavedDatas::s_dataLoaded = false;
        d.LoadDatas();
        EXPECT_EQ(d.language(), c.expected) << c.stored.value_or(-1) << " " << c.tablesLanguage.value_or("(no tables)");
    }
}

// ---- Cloud hooks ----

TEST(SavedDatasCloud, HooksAnswerAtOnceWithNoRecord) {
    // Counted outside the callback, because the check inside it would pass unnoticed if the
    // callback were never called.
    int calls = 0;
    SavedDatas::LoadCloudDatas([&](std::optional<SavedDatas> record) {
        ++calls;
        EXPECT_FALSE(record.has_value());
    });
    // Already 1 when the call has returned, so the callback runs within it and may refer to local
    // variables.
    EXPECT_EQ(calls, 1);
    // There is no result to check; the call only has to return without throwing.
    SavedDatas::SaveCloudDatas(SavedDatas{});
}

}  // namespace

// Save file writing: atomic replacement, failure leaves the old file, moving
// unreadable files aside, and a writer killed at random moments never leaves
// a missing, empty or unreadable save behind.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/SavedDatas.h"
#include "support/TestSupport.h"
#include "test_gamedatas_support.h"

namespace {

using Game::SavedDatas;
using Game::SaveFile;
using tollway_test::DataFolderTest;
using tollway_test::ReadBytes;
using tollway_test::WriteBytes;

using SaveFileTest = DataFolderTest;

TEST_F(SaveFileTest, WriteReplacesTheFileAndLeavesNoTemporary) {
    std::string error;
    ASSERT_TRUE(SaveFile::WriteAtomically(SavePath(), std::vector<uint8_t>{1, 2, 3}, error)) << error;
    ASSERT_TRUE(SaveFile::WriteAtomically(SavePath(), std::vector<uint8_t>{4, 5}, error)) << error;
    EXPECT_EQ(ReadBytes(SavePath()), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(Files(), std::vector<std::string>{"product.sav"});
}

TEST_F(SaveFileTest, FailedWriteLeavesThePreviousFile) {
    std::string error;
    ASSERT_TRUE(SaveFile::WriteAtomically(SavePath(), std::vector<uint8_t>{1, 2, 3}, error));
    {
        testsupport::FileSizeLimit full(0);
        EXPECT_FALSE(SaveFile::WriteAtomically(SavePath(), std::vector<uint8_t>{9}, error));
    }
    EXPECT_NE(error.find("product.sav.tmp"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(SavePath()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Files(), std::vector<std::string>{"product.sav"}) << "the temporary file is removed";

    // A folder that does not exist: nothing is created, the failure is reported.
    EXPECT_FALSE(SaveFile::WriteAtomically(m_dir + "/missing/product.sav", std::vector<uint8_t>{1}, error));
}

TEST_F(SaveFileTest, ReadTellsMissingFromUnreadable) {
    EXPECT_EQ(SaveFile::Read(SavePath()).status, SaveFile::ReadStatus::Missing);
    WriteBytes(SavePath(), {7, 8});
    const auto ok = SaveFile::Read(SavePath());
    EXPECT_EQ(ok.status, SaveFile::ReadStatus::Ok);
    EXPECT_EQ(ok.bytes, (std::vector<uint8_t>{7, 8}));
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    const auto dir = SaveFile::Read(SavePath());
    EXPECT_EQ(dir.status, SaveFile::ReadStatus::Error);
    EXPECT_FALSE(dir.error.empty());
}

TEST_F(SaveFileTest, MoveAsideNeverReplacesACopyAndKeepsTheNewestFew) {
    EXPECT_EQ(SaveFile::UtcStamp(0), "19700101T000000Z");
    EXPECT_EQ(SaveFile::UtcStamp(1733994061), "20241212T090101Z");
    std::string error;
    // Seven broken files, two of them in the same second.
    const uint32_t seconds[] = {1000, 2000, 2000, 3000, 4000, 5000, 6000};
    std::vector<std::string> moved;
    for (uint8_t i = 0; i < 7; ++i) {
        WriteBytes(SavePath(), {i});
        moved.push_back(SaveFile::MoveAside(SavePath(), seconds[i], error));
        ASSERT_NE(moved.back(), "") << error;
    }
    EXPECT_EQ(moved[1], SavePath() + ".unreadable-19700101T003320Z");
    EXPECT_EQ(moved[2], SavePath() + ".unreadable-19700101T003320Z-1") << "the same second gets a new name";
    std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), static_cast<size_t>(SaveFile::kKeptAside));
    // The newest copies stay, each with its own bytes.
    for (uint8_t i = 7 - SaveFile::kKeptAside; i < 7; ++i) EXPECT_EQ(ReadBytes(moved[i]), std::vector<uint8_t>{i});
    EXPECT_EQ(SaveFile::MoveAside(SavePath(), 7000, error), "") << "nothing to move";
    EXPECT_FALSE(error.empty());
}

// A child process saves in a tight loop and is killed with SIGKILL after a
// random delay; whatever moment the kill hits, the save on disk must be a
// complete record, either the previous one or the new one.
TEST_F(SaveFileTest, KilledWhileSavingNeverLeavesABrokenSave) {
    SavedDatas base;
    SavedDatas::UpdateSaveDatas(base, 5);
    base.coins = core::BigInteger::Parse("1234567890123456789012345678901234567890");
    SavedDatas::s_dataLoaded = true;
    ASSERT_TRUE(SavedDatas::SaveDatas(base));

    // Kill delays range from 1 µs to a few save durations, measured here so
    // that slow builds (sanitizers) still see kills in the middle of a save.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kTimedSaves = 5;
    for (int i = 0; i < kTimedSaves; ++i) ASSERT_TRUE(SavedDatas::SaveDatas(base));
    const double saveMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kTimedSaves;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> logDelay(0.0, std::log10(std::max(100.0, 2.0 * saveMicros)));
    std::uniform_int_distribution<int> savesBeforeKill(1, 4);
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        // The child reports every completed save on a pipe; the kill comes a
        // random moment after a random number of them, so it always lands
        // inside the save loop rather than during process start-up.
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            SavedDatas d = base;
            for (uint32_t n = 1;; ++n) {
                d.sessionCount = n;
                d.xp = core::BigInteger(static_cast<int32_t>(n));
                if (!SavedDatas::SaveDatas(d)) ::_exit(3);
                const char byte = 1;
                if (::write(done[1], &byte, 1) != 1) ::_exit(4);
            }
        }
        ::close(done[1]);
        const int waitFor = savesBeforeKill(rng);
        int completed = 0;
        char byte = 0;
        while (completed < waitFor && ::read(done[0], &byte, 1) == 1) ++completed;
        ::usleep(static_cast<useconds_t>(std::pow(10.0, logDelay(rng))));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ::close(done[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        ASSERT_EQ(completed, waitFor);

        const auto file = SaveFile::Read(SavePath());
        ASSERT_EQ(file.status, SaveFile::ReadStatus::Ok) << "round " << round;
        ASSERT_FALSE(file.bytes.empty()) << "round " << round;
        SavedDatas read;
        ASSERT_NO_THROW(read = Game::SaveGraph::FromBytes(file.bytes)) << "round " << round;
        EXPECT_EQ(read.coins, base.coins) << "round " << round;
        EXPECT_EQ(read.xp, core::BigInteger(static_cast<int32_t>(read.sessionCount))) << "round " << round;
        // Every save the child reported as done is on disk; nothing went back.
        EXPECT_GE(read.sessionCount, static_cast<uint32_t>(completed)) << "round " << round;
    }
}

}  // namespace

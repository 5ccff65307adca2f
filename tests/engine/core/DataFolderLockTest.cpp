// The data folder's lock: one holder at a time, the second told who holds
// it, the lock gone with its holder, and folders where no game ran left
// untouched when asked to.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/DataFolderLock.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;
using testsupport::TempDir;

TEST(DataFolderLock, OneHolderAtATimeAndTheNextOneAfterIt) {
    TempDir dir("lock");
    std::string error;
    auto first = DataFolderLock::Acquire(dir.str(), &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(first->path(), (dir / "tollway.lock").string());
    EXPECT_EQ(testsupport::ReadFile(dir / "tollway.lock"), std::to_string(::getpid()) + "\n");
    // Every open of the file is its own holder, as two processes would be.
    auto second = DataFolderLock::Acquire(dir.str(), &error);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(error.find("another copy of Tollway (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << error;
    EXPECT_NE(error.find(dir.str()), std::string::npos) << error;

    first.reset();
    EXPECT_EQ(testsupport::ReadFile(dir / "tollway.lock"), "") << "a released lock names nobody";
    auto third = DataFolderLock::Acquire(dir.str(), &error);
    EXPECT_NE(third, nullptr) << error;
    EXPECT_TRUE(error.empty());
}

TEST(DataFolderLock, TheLockFileIsNotHandedToProgramsTheGameStarts) {
    TempDir dir("lock");
    std::string error;
    auto lock = DataFolderLock::Acquire(dir.str(), &error);
    ASSERT_NE(lock, nullptr) << error;
    // Look for the descriptor among this process's open files.
    bool found = false;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (ec || target != dir / "tollway.lock") continue;
        found = true;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_TRUE(found);
}

TEST(DataFolderLock, MissingFilesAndFolders) {
    TempDir dir("lock");
    std::string error = "stale";
    // Skip: a folder where no game ran gets no lock file and no lock.
    EXPECT_EQ(DataFolderLock::Acquire(dir.str(), &error, DataFolderLock::Missing::Skip), nullptr);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(fs::exists(dir / "tollway.lock"));
    // Once there is one, Skip locks like Create.
    auto game = DataFolderLock::Acquire(dir.str(), &error);
    ASSERT_NE(game, nullptr) << error;
    EXPECT_EQ(DataFolderLock::Acquire(dir.str(), &error, DataFolderLock::Missing::Skip), nullptr);
    EXPECT_NE(error.find("another copy"), std::string::npos) << error;

    const std::string gone = (dir / "no" / "such").string();
    EXPECT_EQ(DataFolderLock::Acquire(gone, &error), nullptr);
    EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

}  // namespace

// `tollway save export|import`: a save played on one data folder moves to
// another and dumps the same there; a file that does not load is refused and
// leaves the save alone; the save an import replaces is kept aside, and no
// copy kept aside earlier is ever overwritten.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::RunTollway;
using testsupport::TempDir;

namespace {

constexpr const char* kSave = "product.sav";

// A real save: the game played headless for a few seconds.
void Play(const fs::path& dataDir) {
    const auto run = RunTollway({"--headless", "--fixed-dt", "--seconds", "1", "--data-dir", dataDir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::is_regular_file(dataDir / kSave));
}

std::string Dump(const fs::path& file) {
    const auto run = RunTollway({"save", "dump", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

std::vector<fs::path> Aside(const fs::path& dataDir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind(std::string(kSave) + ".replaced-", 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SaveTransfer, ExportThenImportOnAnotherDataFolderDumpsTheSame) {
    TempDir tmp("transfer");
    const fs::path a = tmp / "a", b = tmp / "b", file = tmp / "moved.sav";
    Play(a);
    auto run = RunTollway({"save", "export", file.string(), "--data-dir", a.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The folder of the second machine: reached through the environment, as
    // a player's shell would set it.
    testsupport::RunOptions env;
    env.env["TOLLWAY_DATA_DIR"] = b.string();
    run = RunTollway({"save", "import", file.string()}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Aside(b).empty()) << "nothing was there to keep aside";
    const std::string dumpA = Dump(a / kSave);
    ASSERT_FALSE(dumpA.empty());
    EXPECT_EQ(dumpA, Dump(b / kSave));
    // The game starts on the imported save.
    run = RunTollway({"--headless", "--frames", "5", "--data-dir", b.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Aside(b).empty());
}

TEST(SaveTransfer, ImportRefusesAFileThatDoesNotLoad) {
    TempDir tmp("transfer-bad");
    const fs::path a = tmp / "a";
    Play(a);
    const std::string before = testsupport::ReadFile(a / kSave);
    struct Case {
        const char* name;
        std::string bytes;  // empty name of file: the file is missing
    };
    const std::string good = before;
    const Case cases[] = {
        {"missing", ""},
        {"text", "not a save at all\n"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = tmp / (std::string(c.name) + ".sav");
        if (std::string(c.name) != "missing") std::ofstream(file, std::ios::binary) << c.bytes;
        const auto run = RunTollway({"save", "import", file.string(), "--data-dir", a.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
        EXPECT_EQ(testsupport::ReadFile(a / kSave), before);
        EXPECT_TRUE(Aside(a).empty());
    }
    // Export refuses too when there is no save to copy.
    const auto run = RunTollway({"save", "export", (tmp / "out.sav").string(), "--data-dir", (tmp / "none").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(fs::exists(tmp / "out.sav"));
}

TEST(SaveTransfer, ImportKeepsEveryReplacedSaveAside) {
    TempDir tmp("transfer-aside");
    const fs::path a = tmp / "a", b = tmp / "b", file = tmp / "moved.sav";
    Play(a);
    Play(b);
    const std::string ownB = testsupport::ReadFile(b / kSave);
    ASSERT_EQ(RunTollway({"save", "export", file.string(), "--data-dir", a.string()}).exitCode, 0);
    // Twice within the same second: the second copy kept aside gets its own
    // name instead of replacing the first.
    auto run = RunTollway({"save", "import", file.string(), "--data-dir", b.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(".replaced-"), std::string::npos) << run.out;
    run = RunTollway({"save", "import", file.string(), "--data-dir", b.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto aside = Aside(b);
    ASSERT_EQ(aside.size(), 2u);
    // The oldest copy is the save b had before any import.
    bool found = false;
    for (const auto& p : aside) found = found || testsupport::ReadFile(p) == ownB;
    EXPECT_TRUE(found) << "the save replaced first is not among the copies kept aside";
    EXPECT_EQ(testsupport::ReadFile(b / kSave), testsupport::ReadFile(file));
}

// Things that are not regular files where the save tools or the game read
// and write: refused at once by name, never blocking, never replaced.
TEST(SaveTransfer, FifosDevicesAndLinksAreRefusedOrWrittenThrough) {
    TempDir tmp("transfer-hostile");
    const fs::path a = tmp / "a";
    Play(a);
    const std::string save = testsupport::ReadFile(a / kSave);
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", tmp / "null-link");

    auto run = RunTollway({"save", "import", (tmp / "fifo").string(), "--data-dir", a.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    for (const fs::path& out : {tmp / "null-link", fs::path("/dev/null"), tmp / "fifo"}) {
        SCOPED_TRACE(out.string());
        run = RunTollway({"save", "export", out.string(), "--data-dir", a.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(tmp / "null-link"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(tmp / "fifo"));
    EXPECT_EQ(testsupport::ReadFile(a / kSave), save);

    // The player keeps the save elsewhere behind a link: the game saves
    // through it and the link stays.
    const fs::path b = tmp / "b", kept = tmp / "kept.sav";
    fs::create_directories(b);
    fs::copy_file(a / kSave, kept);
    fs::create_symlink(kept, b / kSave);
    run = RunTollway({"--headless", "--fixed-dt", "--seconds", "1", "--data-dir", b.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(b / kSave));
    EXPECT_EQ(Dump(kept).empty(), false);
    // An import into the linked save writes through the link, and the copy
    // kept aside holds the bytes it replaced.
    const std::string played = testsupport::ReadFile(kept);
    run = RunTollway({"save", "import", (a / kSave).string(), "--data-dir", b.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(b / kSave));
    EXPECT_EQ(testsupport::ReadFile(kept), save);
    ASSERT_EQ(Aside(b).size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(Aside(b)[0]), played);

    // A FIFO as the save: the game starts (the file is left alone as
    // unreadable) instead of waiting for a writer forever.
    const fs::path c = tmp / "c";
    fs::create_directories(c);
    ASSERT_EQ(::mkfifo((c / kSave).c_str(), 0600), 0);
    run = RunTollway({"--headless", "--fixed-dt", "--frames", "30", "--data-dir", c.string()});
    EXPECT_TRUE(fs::is_fifo(c / kSave));
}

}  // namespace

// Replaceable files: atomic writes against hostile targets and planted
// temporaries, bounded reads of things that are not regular files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "support/TestSupport.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

// The tests plant files, links, folders and FIFOs in a temporary folder, call Files on them and
// compare what is left on disk. WriteOut sends its text to the single target OUT, and Names lists
// the folder, so a leftover temporary shows as an extra name. Where a link itself matters the
// checks use symlink_status, because status would follow it. Contents are read back to show
// whether a link's target was touched.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class FilesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir{"files"};
    fs::path Out() const { return dir / "OUT"; }
    bool WriteOut(const std::string& text, std::string& error) {
        return Files::WriteAtomically(Out().string(), std::string_view(text), error);
    }
    // directory_iterator gives entries in no fixed order, so the names are sorted before they are
    // compared with a literal list. Links appear under their own names and subfolders are not
    // entered.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Whatever is planted under a temporary's name is left alone; the write
// goes through a fresh file of its own.
TEST_F(FilesTest, PlantedTemporaryIsNeverWrittenThrough) {
    Write(dir / "victim", "keep");
    // Opening OUT.tmp for writing would follow this link and overwrite victim.
    fs::create_symlink(dir / "victim", Out().string() + ".tmp");
    std::string error;
    ASSERT_TRUE(WriteOut("new", error)) << error;
    EXPECT_EQ(testsupport::ReadFile(dir / "victim"), "keep");
    EXPECT_EQ(testsupport::ReadFile(Out()), "new");
    // A planted link renamed onto OUT could still read back as "new"; the unfollowed type shows
    // that OUT is a file of its own.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Out())));
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT", "OUT.tmp", "victim"}));
}

// A link to the file is written through (the player keeps the file
// elsewhere on purpose); the link stays a link.
TEST_F(FilesTest, LinkToARegularFileIsWrittenThrough) {
    fs::create_directory(dir / "elsewhere");
    Write(dir / "elsewhere" / "real", "old");
    fs::create_symlink(dir / "elsewhere" / "real", Out());
    std::string error;
    ASSERT_TRUE(WriteOut("new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Out())));
    EXPECT_EQ(testsupport::ReadFile(dir / "elsewhere" / "real"), "new");
    EXPECT_EQ(fs::directory_iterator(dir / "elsewhere")->path().filename(), "real") << "no temporary left there";
}

// The exclusive temporary starts private; what replaces a file keeps that
// file's mode, a new file gets the usual one.
TEST_F(FilesTest, AReplacedFileKeepsItsMode) {
    Write(Out(), "old");
    // This is 0640, which differs both from a private 0600 and from the 0644 that a umask of 022
    // commonly gives, so neither can pass for the kept mode.
    fs::permissions(Out(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(WriteOut("new", error)) << error;
    EXPECT_EQ(fs::status(Out()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Files::WriteAtomically((dir / "fresh").string(), std::string_view("x"), error)) << error;
    EXPECT_NE(fs::status(dir / "fresh").permissions() & fs::perms::owner_read, fs::perms::none);
}

TEST_F(FilesTest, TargetsThatAreNotRegularFilesAreRefusedUntouched) {
    struct Case {
        const char* name;
        // An ASSERT inside a plant returns from the lambda alone, so a failed mkfifo is recorded
        // while the loop goes on.
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nothing", p); }},
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(Out());
        const auto before = fs::symlink_status(Out()).type();
        std::string error;
        EXPECT_FALSE(WriteOut("bytes", error));
        EXPECT_NE(error.find("OUT"), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(Out()).type(), before);
        EXPECT_EQ(Names(), std::vector<std::string>{"OUT"}) << "no temporary left";
        // remove deletes a link and not its target; the name must be free again before the next
        // case plants its own entry.
        fs::remove(Out());
    }
    // A write that resolved the link and renamed over its target could, with enough rights, have
    // replaced the device with a plain file.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(FilesTest, ReadRefusesWhatIsNotARegularFileWithoutBlocking) {
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a blocking
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    // The limit passed below is 100 bytes: 101 is refused as TooLarge, exactly 100 is accepted.
    Write(dir / "big", std::string(101, 'x'));
    Write(dir / "fits", std::string(100, 'x'));
    struct Case {
        const char* name;
        Files::ReadStatus status;
    } cases[] = {
        {"fifo", Files::ReadStatus::Error}, {"folder", Files::ReadStatus::Error},
        {"zero", Files::ReadStatus::Error}, {"big", Files::ReadStatus::TooLarge},
        {"fits", Files::ReadStatus::Ok},    {"missing", Files::ReadStatus::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Files::ReadResult r = Files::ReadBounded((dir / c.name).string(), 100, "a test file");
        EXPECT_EQ(r.status, c.status) << r.error;
        // A file over the limit yields no partial bytes.
        EXPECT_EQ(r.bytes.size(), c.status == Files::ReadStatus::Ok ? 100u : 0u);
        if (c.status == Files::ReadStatus::Error || c.status == Files::ReadStatus::TooLarge) {
            EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
        }
    }
}

TEST_F(FilesTest, StaleTemporariesAreRemovedAndLinksNotFollowed) {
    Write(dir / "victim", "keep");
    Write(dir / "OUT.tmp", "old fixed name");
    Write(dir / "OUT.tmp-a1B2c3", "cut short");
    fs::create_symlink(dir / "victim", dir / "OUT.tmp-zzzzzz");
    // This name begins with OUT.tmp too but has no dash after it, so matching on that prefix alone
    // would delete it.
    Write(dir / "OUT.tmpfile", "not ours");
    Files::RemoveStaleTemporaries(Out().string());
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.tmpfile", "victim"}));
    EXPECT_EQ(testsupport::ReadFile(dir / "victim"), "keep");
}

}  // namespace

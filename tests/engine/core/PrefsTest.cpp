// Stored preferences: typed round trip, atomic file, corrupt files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "support/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks stored preferences by sending values round a loop: set, save, reload, read. Reload drops
// what was only in memory, so whatever is read after it shows what reached prefs.json. Other tests
// write that file by hand, or put a folder, pipe or link in its way, and then see how Reload and
// Save cope. The base fixture starts a fresh engine before and after each test.
class Prefs : public enginetest::EngineTest {
protected:
    std::string PrefsFile() { return Paths::Join(Paths::persistentDataPath(), "prefs.json"); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a following Reload. Binary mode keeps them exactly as given.
    void WriteFile(const std::string& text) { std::ofstream(PrefsFile(), std::ios::binary) << text; }
};

TEST_F(Prefs, RoundTripThroughTheFile) {
    PlayerPrefs::SetInt("TotalRewardedViews", 42);
    PlayerPrefs::SetFloat("MusicVolume", 0.25f);
    // The quotes have to be escaped in JSON and the last two bytes are one UTF-8 character, so
    // this value breaks if either is mishandled.
    PlayerPrefs::SetString("sdkbundle_gdpr_agreement", "yes \"quoted\" \xc3\xa9");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(PrefsFile() + ".tmp"));

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalRewardedViews"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("sdkbundle_gdpr_agreement"), "yes \"quoted\" \xc3\xa9");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key of another type reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("MusicVolume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "def"), "def");

    // Saving and reloading after the delete shows that it reaches the file, not just the values in
    // memory.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalRewardedViews"));
}

TEST_F(Prefs, UnsavedChangesAreNotOnDisk) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(Prefs, QuitSavesPrefs) {
    PlayerPrefs::SetInt("InABTests", 1);
    // Nothing here calls Save, so the value can survive the Reload only if quitting wrote it.
    E().SendApplicationQuit();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("InABTests"), 1);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CorruptCase {
    const char* name;
    const char* contents;
};

class CorruptPrefs : public Prefs, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefs, MovedAsideAndDefaultsUsed) {
    WriteFile(GetParam().contents);
    PlayerPrefs::Reload();
    // In the truncated case "x": 1 comes before the cut, yet x must be absent: a file that fails
    // to parse gives no values at all, not the part read so far.
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_EQ(PlayerPrefs::GetInt("x", 7), 7);
    EXPECT_TRUE(fs::exists(PrefsFile() + ".corrupt"));
    // The next save writes a fresh, readable file.
    PlayerPrefs::SetInt("x", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptPrefs,
                         ::testing::Values(CorruptCase{"Truncated", "{\"x\": 1, \"y\""},
                                           CorruptCase{"Garbage", "\x01\x02\xff\xfe"},
                                           CorruptCase{"NotAnObject", "[1, 2, 3]"}, CorruptCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, UnsupportedValuesAreSkippedOthersKept) {
    // 99999999999 is above 2147483647, the largest 32-bit int, so it is skipped rather than cut
    // down to a wrong number. One bad entry must not cost the good ones around it.
    WriteFile(R"({"ok": 5, "list": [1], "big": 99999999999, "f": 1.5, "s": "t"})");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("list"));
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "t");
}

TEST_F(Prefs, SaveFailureIsReportedAndValuesKept) {
    const std::string dir = Paths::persistentDataPath();
    PlayerPrefs::SetInt("k", 9);
    // A folder where the file should go makes the rename fail.
    fs::create_directories(PrefsFile() + "/blocker");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
    // The folder is not empty, so a plain remove would fail. With it gone, the same values still
    // in memory can be saved without setting them again.
    fs::remove_all(PrefsFile());
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
}

// Linux only. Walking the folder opens a descriptor of its own, which is counted on each call, so
// it cancels out when two results are compared.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// A full disk: the write fails, the descriptor must still be closed and
// the previous file stays.
TEST_F(Prefs, FailedWriteClosesTheFileAndKeepsTheOldOne) {
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("k", 2);
    const size_t before = OpenDescriptors();
    {
        testsupport::FileSizeLimit full(0);
        // Three failures make a leak plain: one descriptor lost per save would give a count of
        // before + 3.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(PlayerPrefs::Save());
    }
    EXPECT_EQ(OpenDescriptors(), before);
    for (const auto& entry : fs::directory_iterator(Paths::persistentDataPath()))
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "no temporary file is left";
    // Memory and disk now differ on purpose: the failed saves keep 2 in memory, while the file
    // still holds the 1 saved earlier, which Reload brings back.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

// A prefs.json swapped for something hostile never hangs or fills memory:
// the game starts with defaults and leaves what is not a file of its own.
TEST_F(Prefs, HostileFilesGiveDefaultsWithoutHangingOrGrowing) {
    // Opening a FIFO to read can block when nobody writes to it, and /dev/zero never ends. The
    // large file is valid JSON with an x of 2 << 20 = 2097152 characters, so x would exist if the
    // file were accepted.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        bool movedAside;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"a 2 MiB file",
         [](const std::string& p) { std::ofstream(p) << "{\"x\": \"" << std::string(2 << 20, 'a') << "\"}"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(PrefsFile());
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("x"));
        EXPECT_EQ(fs::exists(PrefsFile() + ".corrupt"), c.movedAside);
        // The path must be free for the next case, since mkfifo and create_symlink both fail on an
        // existing name. For a link, remove deletes the link and not its target.
        fs::remove(PrefsFile());
        fs::remove(PrefsFile() + ".corrupt");
    }
}

TEST_F(Prefs, NumbersPastAFloatAreSkipped) {
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38. Converted, it
    // would be infinity, which JSON cannot express.
    WriteFile(R"({"volume": 1e300, "ok": 0.5})");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ok"), 0.5f);
    PlayerPrefs::SetInt("touch", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(testsupport::ReadFile(PrefsFile()).find("null"), std::string::npos);
}

// The temporary's old fixed name planted as a link: the link's target keeps
// its bytes and prefs.json becomes a regular file.
TEST_F(Prefs, PlantedTemporaryLinkIsNotFollowed) {
    const std::string victim = Paths::Join(Paths::persistentDataPath(), "victim");
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, PrefsFile() + ".tmp");
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Writing through the link would have replaced these bytes with the saved preferences.
    EXPECT_EQ(testsupport::ReadFile(victim), "keep");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST_F(Prefs, NonFiniteFloatsAreRefused) {
    // JSON has no way to write NaN, so the value is turned away when set and the key never
    // appears.
    PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

}  // namespace

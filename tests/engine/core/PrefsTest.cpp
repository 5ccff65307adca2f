// Stored preferences: typed round trip, atomic file, corrupt files.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "Probe.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Prefs : public enginetest::EngineTest {
protected:
    std::string PrefsFile() { return Paths::Join(Paths::persistentDataPath(), "prefs.json"); }
    // Writes the file behind the back of PlayerPrefs, so a reload is needed before the values are
    // seen. Binary mode keeps the bytes as given, and the stream closes at the end of the
    // statement.
    void WriteFile(const std::string& text) {
        std::ofstream(PrefsFile(), std::ios::binary) << text;
    }
};

TEST_F(Prefs, RoundTripThroughTheFile) {
    PlayerPrefs::SetInt("TotalRewardedViews", 42);
    PlayerPrefs::SetFloat("MusicVolume", 0.25f);
    PlayerPrefs::SetString("sdkbundle_gdpr_agreement", "yes \"quoted\" \xc3\xa9");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Save writes to the ".tmp" name first and renames it over the real file, so none may be left
    // after success.
    EXPECT_FALSE(fs::exists(PrefsFile() + ".tmp"));

    // Reloading drops the values in memory, so the reads below show what really reached the file.
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalRewardedViews"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("sdkbundle_gdpr_agreement"), "yes \"quoted\" \xc3\xa9");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key of another type reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("MusicVolume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "def"), "def");

    PlayerPrefs::DeleteAll();
    // DeleteAll alone changes only memory. Without this save the reload would bring the old keys
    // back.
    PlayerPrefs::Save();
    PlayerPrefs::ReloadForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalRewardedViews"));
}

TEST_F(Prefs, UnsavedChangesAreNotOnDisk) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::ReloadForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(Prefs, QuitSavesPrefs) {
    PlayerPrefs::SetInt("InABTests", 1);
    // There is no call to Save here; the quit has to write the file itself.
    E().SendApplicationQuit();
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("InABTests"), 1);
}

struct CorruptCase {
    const char* name;
    const char* contents;
};

class CorruptPrefs : public Prefs, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefs, MovedAsideAndDefaultsUsed) {
    WriteFile(GetParam().contents);
    PlayerPrefs::ReloadForTests();
    // The truncated case does contain "x": 1 before it breaks off. The key must still be missing,
    // so nothing is kept from a file that fails to parse as a whole.
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_EQ(PlayerPrefs::GetInt("x", 7), 7);
    EXPECT_TRUE(fs::exists(PrefsFile() + ".corrupt"));
    // The next save writes a fresh, readable file.
    PlayerPrefs::SetInt("x", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptPrefs,
                         ::testing::Values(CorruptCase{"Truncated", "{\"x\": 1, \"y\""},
                                           CorruptCase{"Garbage", "\x01\x02\xff\xfe"},
                                           CorruptCase{"NotAnObject", "[1, 2, 3]"},
                                           CorruptCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prefs, UnsupportedValuesAreSkippedOthersKept) {
    // 99999999999 is above 2147483647, the largest 32-bit int, and the entry is dropped instead of
    // clamped. A list has no matching preference type. Neither makes the file count as corrupt.
    WriteFile(R"({"ok": 5, "list": [1], "big": 99999999999, "f": 1.5, "s": "t"})");
    PlayerPrefs::ReloadForTests();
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
    // A failed save leaves the values in memory, so the same Save succeeds once the obstacle is
    // removed.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
    fs::remove_all(PrefsFile());
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
}

// Counts the entries of /proc/self/fd, so it needs Linux. The descriptor used for the listing is
// counted too, but equally in both measurements, so it cancels out.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// The temporary file leading to a device that cannot be flushed: writing
// works, fsync fails (EINVAL), and the descriptor must still be closed.
TEST_F(Prefs, FailedFlushClosesTheFileAndKeepsTheOldOne) {
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("k", 2);
    fs::create_symlink("/dev/null", PrefsFile() + ".tmp");
    const size_t before = OpenDescriptors();
    // Three rounds make a leak add up: one descriptor left open per failure would raise the count
    // by 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(PlayerPrefs::Save());
        // A failed save removes its temporary file, so the link must be made again. create_symlink
        // throws if the name still exists, which checks the removal as well.
        fs::create_symlink("/dev/null", PrefsFile() + ".tmp");
    }
    EXPECT_EQ(OpenDescriptors(), before);
    fs::remove(PrefsFile() + ".tmp");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
    PlayerPrefs::ReloadForTests();
    // The failed saves never reached the rename, so the file still holds 1 while memory held 2.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST_F(Prefs, NonFiniteFloatsAreRefused) {
    // JSON has no way to write NaN, so the value is refused when it is set and the key is never
    // created.
    PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

}  // namespace

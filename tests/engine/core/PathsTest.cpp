// The data folder a player gets with no option: TOLLWAY_DATA_DIR, else the
// XDG data home's "tollway", else ~/.local/share/tollway; and a player of an
// earlier version, whose files sat in "<data home>/Tollway/Tollway", keeps
// them.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Paths.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using engine::Paths;

namespace {

// Sets or clears environment variables for one test and puts them back.
class Env {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Env() {
        for (auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable was not set at all, which is restored with unsetenv and
    // differs from being set to an empty string.
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(DataFolder, FollowsTheDesktopsConventions) {
    testsupport::TempDir tmp("paths");
    const std::string home = tmp.str() + "/home", xdg = tmp.str() + "/xdg", own = tmp.str() + "/own";
    const struct {
        const char* name;
        std::optional<std::string> dataDir, xdgHome;
        std::string want;
    } cases[] = {
        {"XDG data home", std::nullopt, xdg, xdg + "/tollway"},
        {"XDG data home with a slash", std::nullopt, xdg + "/", xdg + "/tollway"},
        {"no XDG data home", std::nullopt, std::nullopt, home + "/.local/share/tollway"},
        {"empty XDG data home", std::nullopt, std::string(), home + "/.local/share/tollway"},
        {"relative XDG data home is ignored", std::nullopt, std::string("rel/data"), home + "/.local/share/tollway"},
        {"TOLLWAY_DATA_DIR wins", own, xdg, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        env.Set("HOME", home);
        env.Set("TOLLWAY_DATA_DIR", c.dataDir);
        env.Set("XDG_DATA_HOME", c.xdgHome);
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), c.want);
        EXPECT_TRUE(fs::is_directory(c.want));
    }
}

TEST(DataFolder, AnEarlierVersionsFolderIsAdoptedOnlyWhenThereIsNoNewOne) {
    testsupport::TempDir tmp("paths-old");
    const fs::path xdg = tmp / "xdg", earlier = xdg / "Tollway" / "Tollway", folder = xdg / "tollway";
    fs::create_directories(earlier);
    std::ofstream(earlier / "product.sav") << "old save";
    Env env;
    env.Set("TOLLWAY_DATA_DIR", std::nullopt);
    env.Set("XDG_DATA_HOME", xdg.string());
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), folder.string());
    EXPECT_EQ(testsupport::ReadFile(folder / "product.sav"), "old save");
    EXPECT_FALSE(fs::exists(earlier));

    // A second earlier folder never replaces the files of the current one.
    fs::create_directories(earlier);
    std::ofstream(earlier / "product.sav") << "older save";
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), folder.string());
    EXPECT_EQ(testsupport::ReadFile(folder / "product.sav"), "old save");
    EXPECT_EQ(testsupport::ReadFile(earlier / "product.sav"), "older save");
}

}  // namespace

namespace {

// A full disk at start is said as such, not as a folder the player may not
// write in.
TEST(DataFolder, AFullDiskIsReportedAsTheSystemSaysIt) {
    testsupport::TempDir dir("full");
    const std::string before = Paths::persistentDataPath();
    Paths::SetPersistentDataPath(dir.str());
    std::string error;
    {
        testsupport::FileSizeLimit full(0);
        EXPECT_FALSE(Paths::EnsurePersistentDataPath(&error));
    }
    EXPECT_NE(error.find(dir.str()), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(error.find("not writable"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe is removed";
    EXPECT_TRUE(Paths::EnsurePersistentDataPath(&error)) << error;
    Paths::SetPersistentDataPath(before);
}

}  // namespace

// Reachability overrides, the region code, the settable UTC clock and the
// URL opener's scheme filter.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/net/Clock.h"
#include "engine/net/NetOptions.h"
#include "engine/net/Reachability.h"
#include "engine/net/Region.h"
#include "engine/net/UrlOpener.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Sets or clears environment variables for one test and restores them.
class EnvGuard {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set for a name records the old value. When a test sets TOLLWAY_OFFLINE
        // three times, the destructor still restores what stood before the test, not one of the
        // values in between.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // nullopt means the variable was absent, which differs from present but empty; the
            // destructor chooses between setenv and unsetenv by it. The value is copied into a
            // string because a later setenv may invalidate the pointer from getenv.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restoring in the destructor also covers a test that leaves early through a fatal assertion.
    ~EnvGuard() {
        for (auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(Reachability, OverridesWinOverTheInterfaces) {
    EnvGuard env;
    env.Set("TOLLWAY_OFFLINE", nullptr);
    // The machine running the test may or may not have a network, so its real state is read once
    // and used as the expected value when nothing is overridden.
    const bool real = Reachability::InterfacesReachable();
    EXPECT_EQ(Reachability::IsReachable(), real);
    EXPECT_FALSE(Reachability::forcedOffline());

    env.Set("TOLLWAY_OFFLINE", "1");
    EXPECT_FALSE(Reachability::IsReachable());
    EXPECT_TRUE(Reachability::forcedOffline());
    // The value matters, not just the presence of the variable: "0" leaves the network as it is.
    env.Set("TOLLWAY_OFFLINE", "0");
    EXPECT_FALSE(Reachability::forcedOffline());

    // The variable still reads "0" here, so the unreachable result comes from the option alone.
    Reachability::SetOfflineOption(true);
    EXPECT_EQ(Reachability::internetReachability(), NetworkReachability::NotReachable);
    Reachability::SetOverrideForTests(true);  // the test setter beats everything
    EXPECT_TRUE(Reachability::IsReachable());
    // false and nullopt differ: false forces the offline state and shows up in forcedOffline,
    // while nullopt removes the override.
    Reachability::SetOverrideForTests(false);
    EXPECT_FALSE(Reachability::IsReachable());
    EXPECT_TRUE(Reachability::forcedOffline());
    // EnvGuard restores environment variables only. The override and the option are static
    // settings, so the test must undo both itself before it compares with the real state again.
    Reachability::SetOverrideForTests(std::nullopt);
    Reachability::SetOfflineOption(false);
    EXPECT_EQ(Reachability::IsReachable(), real);
}

TEST(Region, FromLocaleNames) {
    struct Case {
        const char* locale;
        const char* region;
    };
    // The region is the two-letter part after the underscore, upper-cased, with the codeset and
    // modifier cut off: "pt_br.utf8" gives "BR" and "en_GB.ISO-8859-1@euro" gives "GB". A name
    // without such a part gives an empty string, and so does "es_419", whose territory is a
    // number.
    for (const Case& c : {Case{"fr_FR.UTF-8", "FR"}, Case{"de_DE", "DE"}, Case{"en_GB.ISO-8859-1@euro", "GB"},
                          Case{"pt_br.utf8", "BR"}, Case{"sr_RS@latin", "RS"}, Case{"C", ""}, Case{"POSIX", ""},
                          Case{"C.UTF-8", ""}, Case{"en", ""}, Case{"es_419.UTF-8", ""}, Case{"", ""}}) {
        EXPECT_EQ(Region::FromLocale(c.locale), c.region) << c.locale;
    }
}

TEST(Region, OverridesThenLocaleVariablesInOrder) {
    EnvGuard env;
    env.Set("TOLLWAY_REGION", nullptr);
    env.Set("LC_ALL", nullptr);
    // LC_MESSAGES and LANG name different countries, so each result shows which variable was used:
    // IT from LC_MESSAGES, then AT once LC_ALL is set, then FR when only LANG is left.
    env.Set("LC_MESSAGES", "it_IT.UTF-8");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Region::Current(), "IT");
    env.Set("LC_ALL", "de_AT.UTF-8");
    EXPECT_EQ(Region::Current(), "AT");
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(Region::Current(), "FR");
    env.Set("LANG", "C");
    EXPECT_EQ(Region::Current(), "");

    env.Set("TOLLWAY_REGION", "es");
    EXPECT_EQ(Region::Current(), "ES");
    env.Set("TOLLWAY_REGION", "not-a-region");  // ignored, locale used
    EXPECT_EQ(Region::Current(), "");

    // SetOption refuses three letters or a digit by returning false. It accepts two letters in
    // either case, and Current reports them upper-cased.
    EXPECT_FALSE(Region::SetOption("FRA"));
    EXPECT_FALSE(Region::SetOption("F1"));
    EXPECT_TRUE(Region::SetOption("pl"));
    EXPECT_EQ(Region::Current(), "PL");
    // The option still holds "pl" at this point, so "JP" shows that the test override ranks above
    // it.
    Region::SetOverrideForTests("JP");
    EXPECT_EQ(Region::Current(), "JP");
    Region::SetOverrideForTests(std::nullopt);
    // The option outlives the test otherwise: the next one would read "PL".
    Region::ClearOption();
    // With the override and the option gone, the lookup falls through the invalid TOLLWAY_REGION
    // to LANG, whose "C" names no region.
    EXPECT_EQ(Region::Current(), "");
}

TEST(Clock, FixedOffsetAndAdvance) {
    const int64_t before = Clock::SystemUtcSeconds();
    EXPECT_GT(before, 1700000000);  // after Nov 2023
    // The fixed time, the advance and the offset add up: 1733990412 + 3600 = 1733994012, and 12
    // seconds less is 1733994000.
    Clock::SetForTests(1733990412);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1733990412);
    Clock::AdvanceForTests(3600);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1733994012);
    Clock::SetOffsetSeconds(-12);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1733994000);
    Clock::SetForTests(std::nullopt);
    // Dropping the fixed time keeps the offset of -12. The reading is bracketed by one system time
    // taken earlier and one taken later, so a second ticking over in between does not fail the
    // test.
    const int64_t shifted = Clock::UtcNowSeconds();
    EXPECT_GE(shifted, before - 12);
    EXPECT_LE(shifted, Clock::SystemUtcSeconds() - 12);
    // The offset is static and would shift the clock for later tests in the same process.
    Clock::SetOffsetSeconds(0);
}

TEST(UrlOpener, OpensOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    // The hook holds a reference to the local vector, so it must be cleared before the test
    // returns. It records the addresses that pass the filter, and the final comparison checks both
    // their number and their order.
    UrlOpener::hook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched without regard to case, but "https:" needs its slashes and "mailto:"
    // needs something after it. A space or line break refuses an otherwise valid address.
    const Case cases[] = {
        {"https://play.example.com/store?id=1", true},
        {"HTTP://example.com/", true},
        {"mailto:support@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https:example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"mailto:", false},
        {"", false},
        {"market://details?id=x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlOpener::Open(c.url), c.allowed) << c.url;
    }
    UrlOpener::hook = nullptr;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example.com/store?id=1", "HTTP://example.com/",
                                                "mailto:support@example.com"}));
}

// Pages shipped with the game open as file:// addresses, apart from Open,
// which keeps refusing local files named by settings or campaigns.
TEST(UrlOpener, OpensShippedPagesOnly) {
    std::vector<std::string> opened;
    UrlOpener::hook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    testsupport::TempDir dir("pages");
    // The folder name holds a space, "#" and "%", which have to be escaped in a file address.
    // weakly_canonical accepts a path whose last parts do not exist yet, as is the case here until
    // the next line.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(dir.path()) / "a b#%";
    std::filesystem::create_directories(folder);
    for (const char* name : {"page.html", "notes.txt"}) std::ofstream(folder / name) << "x";
    // A directory with a page's name shows that the ending alone is not enough: the path must be a
    // regular page file.
    std::filesystem::create_directories(folder / "dir.html");
    const struct {
        std::filesystem::path file;
        bool opens;
    } cases[] = {
        {folder / "page.html", true},
        {folder / "notes.txt", false},
        {folder / "missing.html", false},
        {folder / "dir.html", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::OpenPage(c.file.string()), c.opens) << c.file;
    UrlOpener::hook = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{UrlOpener::FileAddress((folder / "page.html").string())});
    // Slashes stay as they are, while the two UTF-8 bytes of the accented letter are escaped one
    // by one as %C3%A9.
    EXPECT_EQ(UrlOpener::FileAddress("/x/a b#%/p\xC3\xA9.html"), "file:///x/a%20b%23%25/p%C3%A9.html");
    EXPECT_FALSE(UrlOpener::Open(opened.at(0))) << "local files stay refused for addresses from elsewhere";
}

TEST(NetOptions, AreListedInTheHelp) {
    // The help text is built from the registered options, so registration has to come first; the
    // reset at the end keeps these options out of later tests.
    RegisterNetOptions();
    const std::string help = Options::HelpText();
    for (const char* flag : {"--offline", "--region", "--utc-offset-seconds"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
    Options::ResetForTests();
}

}  // namespace

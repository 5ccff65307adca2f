// Settings registry: defaults, the settings file, --set overrides and the
// refusal of unknown names and unparsable values.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/Settings.h"

using Game::SettingError;
using Game::Settings;
using Game::SettingType;

namespace {

// Settings are shared by the whole process, so values set in one test would be seen by the next.
// Clearing them on both sides also shields this fixture from tests that ran before it, and those
// after it from its overrides.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::ResetValues(); }
    void TearDown() override {
        Settings::ResetValues();
        // The folder exists only if the test called WriteFile, so an empty path means that there
        // is nothing to delete.
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    // Every call in a test writes the same path, so a second call replaces the first text. The
    // stream is a temporary that closes before the path is returned.
    std::string WriteFile(const std::string& text) {
        m_dir = std::filesystem::temp_directory_path() / ("tollway_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        const std::string path = (m_dir / "settings.json").string();
        std::ofstream(path) << text;
        return path;
    }
    // Set by WriteFile; a test that builds its own path from it must call WriteFile first.
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(SettingsTest, DefaultsStayOnThisMachine) {
    for (const auto& def : Settings::List()) {
        if (def.type != SettingType::String) continue;
        const std::string value = Settings::GetString(def.name);
        // Only string settings that look like a web address are checked. An address starting with
        // "https" also enters the branch and then fails, as it does not begin with the local
        // address.
        if (value.starts_with("http")) {
            EXPECT_TRUE(value.starts_with("http://127.0.0.1")) << def.name << " = " << value;
        }
    }
    EXPECT_EQ(Settings::GetString("remoteTuningUrl"), "");
    EXPECT_EQ(Settings::GetString("crossPromoProdUrl"), "");
    EXPECT_TRUE(Settings::GetBool("GDPR"));
    EXPECT_FALSE(Settings::GetBool("useCPKit"));
    EXPECT_EQ(Settings::GetString("adAgent"), "editor");
    // Only the length is compared, so a failure prints a number and not the setting's text.
    EXPECT_EQ(Settings::GetString("interstitialAdUnitId").size(), 32u);
    EXPECT_EQ(Settings::GetString("attributionDevKey").size(), 22u);
}

// Apply splits the text at the first '=', looks up the setting and converts the rest to its
// registered type: "off" becomes false for a boolean and "2.5" a number for a float. A string is
// kept as written, even with colons or another '=' in it.
TEST_F(SettingsTest, CommandLineAssignmentsParseByType) {
    Settings::Apply("GDPR=off");
    Settings::Apply("webTimeoutSeconds=2.5");
    Settings::Apply("remoteTuningUrl=http://127.0.0.1:8080/tuning.json");
    Settings::Apply("androidAppId=a=b");  // only the first '=' separates
    EXPECT_FALSE(Settings::GetBool("GDPR"));
    EXPECT_DOUBLE_EQ(Settings::GetFloat("webTimeoutSeconds"), 2.5);
    EXPECT_EQ(Settings::GetString("remoteTuningUrl"), "http://127.0.0.1:8080/tuning.json");
    EXPECT_EQ(Settings::GetString("androidAppId"), "a=b");
    // Only a setting that was given a value counts as overridden; one that still has its default
    // does not.
    EXPECT_TRUE(Settings::IsOverridden("GDPR"));
    EXPECT_FALSE(Settings::IsOverridden("useCPKit"));
}

TEST_F(SettingsTest, RefusalsNameTheSetting) {
    struct Case {
        const char* assignment;
        const char* named;
    };
    // The entries fail at different steps: an unknown name, text that does not fit the type, a
    // number out of range, a string that its setting does not accept, and last an assignment with
    // no '=' at all. Each message must still name the setting.
    const Case cases[] = {
        {"noSuchSetting=1", "noSuchSetting"},
        {"GDPR=maybe", "GDPR"},
        {"webTimeoutSeconds=fast", "webTimeoutSeconds"},
        {"webTimeoutSeconds=0", "webTimeoutSeconds"},
        {"webTimeoutSeconds=inf", "webTimeoutSeconds"},
        {"rewardedAdUnitId=xyz", "rewardedAdUnitId"},
        {"adAgent=other", "adAgent"},
        {"remoteTuningUrl=file:///etc/passwd", "remoteTuningUrl"},
        {"GDPR", "GDPR"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy this
        // one.
        std::string error;
        // TryApply reports by its result and the error text, where Apply throws; each suits a
        // different caller.
        EXPECT_FALSE(Settings::TryApply(c.assignment, &error)) << c.assignment;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.assignment << ": " << error;
    }
    // The refused "adAgent=other" must leave the earlier value in place.
    EXPECT_EQ(Settings::GetString("adAgent"), "editor");
    EXPECT_THROW(Settings::GetInt("GDPR"), SettingError);  // wrong type asked
}

// Timeouts the request would not take (under a millisecond reads as "no
// limit", huge ones overflow) and size limits that protect nothing are
// refused by name, the message giving the range; the edges are accepted.
TEST_F(SettingsTest, TimeoutsAndSizeLimitsStayInTheirRanges) {
    struct Case {
        const char* assignment;
        bool accepted;
        const char* range;
    };
    // A timeout of 0.0004 seconds is 0.4 milliseconds, which is 0 once cut to whole milliseconds.
    // 1073741824 is 2^30, one gibibyte, and one byte more is refused. Both ends of each range
    // belong to it, as the accepted rows show.
    const Case cases[] = {
        {"webTimeoutSeconds=0.0004", false, "0.001 and 3600"},
        {"webTimeoutSeconds=1e17", false, "0.001 and 3600"},
        {"webTimeoutSeconds=nan", false, ""},  // not a number at all
        {"webConnectTimeoutSeconds=-1", false, "0.001 and 3600"},
        {"webConnectTimeoutSeconds=3601", false, "0.001 and 3600"},
        {"webTimeoutSeconds=0.001", true, ""},
        {"webConnectTimeoutSeconds=3600", true, ""},
        {"tuningMaxBytes=0", false, "1 and 1073741824"},
        {"campaignMaxBytes=-5", false, "1 and 1073741824"},
        {"mediaMaxBytes=1073741825", false, "1 and 1073741824"},
        {"tuningMaxBytes=1", true, ""},
        {"mediaMaxBytes=1073741824", true, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Settings::TryApply(c.assignment, &error), c.accepted) << c.assignment << ": " << error;
        // An accepted assignment has no message to check.
        if (c.accepted) continue;
        // Takes the text before the '=', for example "mediaMaxBytes" from
        // "mediaMaxBytes=1073741825", so the table need not repeat the name.
        const std::string name = std::string(c.assignment).substr(0, std::string(c.assignment).find('='));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find(c.range), std::string::npos) << error;
    }
    for (const char* name : {"tuningMaxBytes", "campaignMaxBytes", "mediaMaxBytes"})
        EXPECT_NE(Settings::HelpText().find(name), std::string::npos) << name;
}

TEST_F(SettingsTest, FileOverridesAndBadFilesChangeNothing) {
    // A whole number in the file is accepted for a float setting, so 3 reads back as 3.0.
    Settings::LoadFile(WriteFile(R"({"useCPKit": true, "webTimeoutSeconds": 3})"));
    EXPECT_TRUE(Settings::GetBool("useCPKit"));
    EXPECT_DOUBLE_EQ(Settings::GetFloat("webTimeoutSeconds"), 3);

    // Clears useCPKit, which the first file turned on; otherwise the check that a bad file leaves
    // it false would fail for the wrong reason.
    Settings::ResetValues();
    struct Case {
        const char* text;
        const char* named;
    };
    // The first two files pair a valid useCPKit with one bad entry, so applying entries before all
    // are checked would show up as a true value below. The file takes JSON types: the text "yes"
    // is refused for a boolean. When the fault is in the file as a whole, the message names the
    // file.
    const Case cases[] = {
        {R"({"useCPKit": true, "GDPR": "yes"})", "GDPR"},
        {R"({"useCPKit": true, "noSuch": 1})", "noSuch"},
        {R"({"useCPKit": true,)", "settings.json"},
        {R"([1, 2])", "settings.json"},
    };
    for (const Case& c : cases) {
        try {
            Settings::LoadFile(WriteFile(c.text));
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const SettingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_FALSE(Settings::GetBool("useCPKit")) << c.text;  // nothing half-applied
    }
    // WriteFile has already created the folder, so only the file is absent. Loading it must not
    // throw, in contrast to the game configuration, where a missing file is an error.
    Settings::LoadFile((m_dir / "absent.json").string());  // optional file
}

TEST_F(SettingsTest, OtherLayersRegisterAndAppearInHelp) {
    // Registering the same name and type again is harmless and keeps the first default and help
    // text, so two parts of the program may both do it. The same name with another type, or a
    // default that does not match the type, throws std::logic_error.
    Settings::Register("testLayerRetries", SettingType::Int, int64_t{3}, "retries of the test layer");
    Settings::Register("testLayerRetries", SettingType::Int, int64_t{9}, "registered twice");  // first one wins
    EXPECT_EQ(Settings::GetInt("testLayerRetries"), 3);
    Settings::Apply("testLayerRetries=7");
    EXPECT_EQ(Settings::GetInt("testLayerRetries"), 7);
    // The refused 7.5 is neither rounded nor cut to 7; the 7 seen in the help text below comes
    // from the assignment before it.
    EXPECT_THROW(Settings::Apply("testLayerRetries=7.5"), SettingError);
    EXPECT_THROW(Settings::Register("testLayerRetries", SettingType::Bool, false, "clash"), std::logic_error);
    EXPECT_THROW(Settings::Register("testBadDefault", SettingType::Int, std::string("x"), "mismatch"),
                 std::logic_error);

    const std::string help = Settings::HelpText();
    // The help shows the current value, 7, and not the default of 3, together with the description
    // from the first registration.
    EXPECT_NE(help.find("testLayerRetries (int, 7)  retries of the test layer"), std::string::npos) << help;
    // A hidden setting is listed with its type, but the word "hidden" stands where its value would
    // be.
    EXPECT_NE(help.find("attributionDevKey (string, hidden)"), std::string::npos) << help;
}

TEST_F(SettingsTest, ShippedSettingsFileLoads) {
    // LoadFile throws on an unknown name or a bad value, so getting past this line shows that the
    // shipped file fits the registry.
    Settings::LoadFile(std::string(TOLLWAY_CONTENT_DIR) + "/settings.json");
    EXPECT_EQ(Settings::GetString("remoteTuningUrl"), "");
}

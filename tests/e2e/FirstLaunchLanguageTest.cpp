// A first start speaks the device's language: the executable with
// LANG=de_DE.UTF-8 and no stored choice plays and stores German, a later
// start under another locale keeps the stored choice, and the consent popup
// of a consent region comes up in the device's language.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "data/Language.h"
#include "data/PlayerPrefKey.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Text.h"
#include "sdk/GDPRController.h"
#include "support/TestSupport.h"
#include "ui/Localization.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Only LANG speaks: the stronger locale variables are emptied.
testsupport::RunOptions WithLocale(const std::string& lang) {
    testsupport::RunOptions o = testsupport::RunOptions::Merged();
    o.env = {{"LANG", lang}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}};
    return o;
}

std::optional<int> StoredLanguage(const fs::path& dataDir) {
    std::ifstream f(dataDir / "prefs.json");
    if (!f) return std::nullopt;
    const nlohmann::json prefs = nlohmann::json::parse(f, nullptr, false);
    const std::string key(Game::PlayerPrefKey::Language);
    if (!prefs.is_object() || !prefs.contains(key) || !prefs[key].is_number_integer()) return std::nullopt;
    return prefs[key].get<int>();
}

TEST(FirstLaunch, GermanDeviceStartsInGermanAndKeepsTheStoredChoice) {
    testsupport::TempDir dir;
    const std::vector<std::string> args{"--headless", "--fixed-dt", "--seconds",  "1",
                                        "--region",   "US",         "--data-dir", dir.path().string()};
    const auto first = testsupport::RunTollway(args, WithLocale("de_DE.UTF-8"));
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(StoredLanguage(dir.path()), static_cast<int>(Game::Types::Language::German)) << first.out;

    // The choice is stored: a French device later does not change it.
    const auto second = testsupport::RunTollway(args, WithLocale("fr_FR.UTF-8"));
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(StoredLanguage(dir.path()), static_cast<int>(Game::Types::Language::German));

    // A device language the game does not ship: English.
    testsupport::TempDir other;
    std::vector<std::string> dutch = args;
    dutch.back() = other.path().string();
    const auto third = testsupport::RunTollway(dutch, WithLocale("nl_NL.UTF-8"));
    ASSERT_EQ(third.exitCode, 0) << third.out;
    EXPECT_EQ(StoredLanguage(other.path()), static_cast<int>(Game::Types::Language::English));
}

// The process environment for one test, given back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class FirstLaunchConsent : public GameRun {};

TEST_F(FirstLaunchConsent, ConsentPopupFollowsTheDeviceLanguage) {
    ScopedEnv lang("LANG", "fr_FR.UTF-8"), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr),
        language("LANGUAGE", nullptr);
    Boot("FR");
    auto* popup = static_cast<SDKBundle::GDPRController*>(nullptr);
    ASSERT_TRUE(StepUntil(
        [&] { return (popup = engine::GameObject::FindObjectOfType<SDKBundle::GDPRController>()) != nullptr; }, 1.f));
    engine::Transform* title = popup->transform().Find("Popup/Frame/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->gameObject()->GetComponent<engine::ui::Text>()->text(),
              Game::UI::Localization::Get("consent.title", "French"));
    EXPECT_EQ(popup->warningText->text(), Game::UI::Localization::Get("consent.warning", "French"));
    Screenshot("consent_french_device");
}

}  // namespace
}  // namespace e2e

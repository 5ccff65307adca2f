// The device's language picked on a first start, and amounts the interface
// never shows below zero whatever the player data holds.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/BigInteger.h"
#include "ui/CollectPopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/SystemLanguage.h"

namespace uitest {
namespace {

using core::BigInteger;

// Checks two rules at the edge between the device or player data and the interface. The language
// choice walks the locales in order, takes the first whose language is shipped, and otherwise
// falls back to English. The amounts test stores negative balances before the interface is built,
// then reads the texts of the main panel and the collect popup.
TEST(SystemLanguage, FirstShippedLanguageOfTheLocalesElseEnglish) {
    const std::vector<std::string> shipped{"English", "French",     "German",  "Italian",
                                           "Spanish", "Portuguese", "Japanese"};
    struct Case {
        std::vector<std::string> locales;
        const char* expected;
    };
    // Region, encoding and modifier must not affect the match, whether they follow an underscore,
    // hyphen, dot or at sign. An empty list and an empty locale both count as no match.
    const Case cases[] = {
        {{"de_DE.UTF-8"}, "German"},
        {{"fr-CA"}, "French"},
        {{"pt_BR"}, "Portuguese"},
        {{"ja"}, "Japanese"},
        {{"es_ES@euro"}, "Spanish"},
        {{"nl_NL.UTF-8", "it_IT"}, "Italian"},  // Dutch is not shipped: the next one is
        {{"C.UTF-8", "POSIX"}, "English"},
        {{}, "English"},
        {{""}, "English"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& l : c.locales) joined += l + " ";
        EXPECT_EQ(Game::UI::LanguageForLocales(c.locales, shipped), c.expected) << joined;
    }
    // A language the tables lack is never picked.
    EXPECT_EQ(Game::UI::LanguageForLocales({"de_DE"}, {"English", "French"}), "English");
}

TEST_F(UiFixture, NegativeAmountsShowAsZero) {
    // Set before the build, so the interface meets negative amounts from its first refresh.
    datas->coins(BigInteger(-5));
    datas->pendingCoins(BigInteger(int64_t(-2140000000)));
    BuildMainSceneUI();
    Step(3);
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    ASSERT_NE(ui, nullptr);
    auto* panel = ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>();
    ASSERT_NE(panel, nullptr);
    panel->UpdatePendingCoinsDisplay();
    Step();
    EXPECT_EQ(panel->moneyText->text(), "$0");
    EXPECT_EQ(panel->m_collectButton->m_text->text(), "$0");
    auto* popup = ui->OpenPopup<Game::UI::CollectPopup>();
    ASSERT_NE(popup, nullptr);
    Step(2);
    ASSERT_TRUE(popup->m_coinGainText);
    // Only the absence of a minus sign is required here, not an exact text.
    EXPECT_EQ(popup->m_coinGainText->text().find('-'), std::string::npos) << popup->m_coinGainText->text();
}

}  // namespace
}  // namespace uitest

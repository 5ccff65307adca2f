// The cross-promotion kit in the whole game: nothing leaves the machine while
// it is off; when on, the "More games" entry shows the square creative on a
// tap, a level-up shows the interstitial once per session, and quitting saves
// the display counts.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "crosspromo/CPSaveSystem.h"
#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/ui/Graphic.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "scenes/builders/CrossPromoUI.h"
#include "sdk/CPKitGame.h"
#include "support/CampaignServer.h"
#include "tests/e2e/GameRun.h"

namespace e2e {
namespace {

using SDKBundle::CPAdFormat;

nlohmann::json CampaignAd(int id, const char* format, const char* media, const char* type) {
    nlohmann::json links = {{"impression_link", "{base}/track/impression/" + std::to_string(id)},
                            {"click_link", "{base}/click/" + std::to_string(id)}};
    return {{"id", id},          {"app_id", "com.example.other"},
            {"version_min", 1},  {"format", format},
            {"capping", 3},      {"priority", 1},
            {"media", {{"asset_url", std::string("{base}/media/") + media}, {"asset_type", type},
                       {"app_name", "Other game"}, {"title", "Try it"}, {"urgent_stamp", "false"},
                       {"call_to_action", "Play"}}},
            {"placement", {{"homescreen", links}, {"game_end", links}}}};
}

class CrossPromo : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        ASSERT_TRUE(server.Start());
        nlohmann::json doc = {{"results",
                               {{"version_min", 1}, {"capping_duration", 24}, {"cache_duration", 24},
                                {"ads", {CampaignAd(1, "square", "sq.bin", "video"),
                                         CampaignAd(2, "interstitial", "in.bin", "video")}}}}};
        server.SetCampaign(doc.dump());
        for (const char* name : {"sq.bin", "in.bin"}) {
            testsupport::CampaignServer::Media m;
            m.body = "not really a video";
            server.SetMedia(name, m);
        }
        settings.push_back("crossPromoProdUrl=" + server.base());
        settings.push_back("crossPromoGameId=77");
    }
    void TearDown() override {
        GameRun::TearDown();
        server.Stop();
    }

    static engine::GameObject* Named(const char* name) { return engine::GameObject::Find(name); }
    static bool MoreGamesShown() {
        engine::GameObject* b = Named(SDKBundle::CPDemo::kMoreGamesButton);
        auto* g = b ? b->GetComponent<engine::ui::Graphic>() : nullptr;
        return g && g->enabled();
    }

    testsupport::CampaignServer server;
};

TEST_F(CrossPromo, KitOffSendsNoRequestAndAddsNothing) {
    settings.push_back("useCPKit=false");
    ASSERT_TRUE(BootToMainScene());
    StepSeconds(3);
    EXPECT_TRUE(server.hits().empty());
    EXPECT_EQ(Named(SDKBundle::CPDemo::kMoreGamesButton), nullptr);
    EXPECT_FALSE(std::filesystem::exists(SDKBundle::CPSaveSystem::CPCachePath()));
}

TEST_F(CrossPromo, MoreGamesAndOneLevelUpInterstitialThenCountsSaved) {
    settings.push_back("useCPKit=true");
    ASSERT_TRUE(BootToMainScene());
    // The entry is in the settings panel.
    ASSERT_TRUE(StepUntil([] { return Named(SDKBundle::CPDemo::kSettingsButton) != nullptr; }, 10));
    Tap(Named(SDKBundle::CPDemo::kSettingsButton)->GetComponent<engine::ui::Graphic>());
    ASSERT_TRUE(StepUntil(MoreGamesShown, 10));
    ASSERT_EQ(server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size(), 1u);
    EXPECT_EQ(server.HitsOn(testsupport::CampaignServer::kPlacementsPath)[0].gameId, "77");

    Tap(Named(SDKBundle::CPDemo::kMoreGamesButton)->GetComponent<engine::ui::Graphic>());
    Step(2);
    EXPECT_NE(Named("CPSquareTile"), nullptr);

    auto* game = SDKBundle::CPKitGame::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(StepUntil([&] { return game->Ready(scenes::kCPLevelUpPlacement, CPAdFormat::interstitial); }, 5));
    auto* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    int levelUps = 0;
    engine::Subscription counting = Game::GameManager::OnLevelUp.Subscribe([&] { ++levelUps; });
    for (int i = 0; i < 2; ++i) {
        gm->CashIn(core::BigInteger(100000000), {0, 0, 0});
        Step(3);
    }
    EXPECT_GE(levelUps, 2);
    EXPECT_EQ(game->interstitialsStarted(), 1u);
    EXPECT_NE(Named("CPInterCanvas"), nullptr);

    QuitProcess();
    SDKBundle::CPSaveSystem::LoadCPData();
    ASSERT_TRUE(SDKBundle::CPSaveSystem::savedData);
    EXPECT_EQ(SDKBundle::CPSaveSystem::savedData->JSONAppId, 77);
    int shown = 0;
    for (const auto& [id, count] : SDKBundle::CPSaveSystem::savedData->AdsDisplayNumbers) shown += count;
    EXPECT_EQ(shown, 2);  // the square and the interstitial
}

}  // namespace
}  // namespace e2e

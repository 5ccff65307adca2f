// The cross-promotion kit in the whole game: nothing leaves the machine while
// it is off; when on, the "More games" entry shows the square creative on a
// tap, a level-up shows the interstitial once per session, and quitting saves
// the display counts.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "crosspromo/CPDisplay.h"
#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPSaveSystem.h"
#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/net/UrlOpener.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "scenes/builders/CPLevelUpInterstitial.h"
#include "sdk/CPKitGame.h"
#include "support/CampaignServer.h"
#include "tests/crosspromo/CPTestMedia.h"
#include "tests/e2e/GameRun.h"

namespace e2e {
namespace {

using SDKBundle::CPAdFormat;

// Builds one ad entry of the campaign document. The last path segment of asset_url must be a name
// given to server.SetMedia, as "sq.bin" is in SetUp. Both placements get the same links, so a hit
// on /track/impression/1 tells which ad was shown but not at which placement.
nlohmann::json CampaignAd(int id, const char* format, const char* media, const char* type) {
    nlohmann::json links = {{"impression_link", "{base}/track/impression/" + std::to_string(id)},
                            {"click_link", "{base}/click/" + std::to_string(id)}};
    return {{"id", id},
            {"app_id", "com.example.other"},
            {"version_min", 1},
            {"format", format},
            {"capping", 3},
            {"priority", 1},
            {"media",
             {{"asset_url", std::string("{base}/media/") + media},
              {"asset_type", type},
              {"app_name", "Other game"},
              {"title", "Try it"},
              {"urgent_stamp", "false"},
              {"call_to_action", "Play"}}},
            {"placement", {{"homescreen", links}, {"game_end", links}}}};
}

// Each test adds its own settings, and a different campaign if it needs one, before it calls
// BootToMainScene; the fixture itself never boots the game.
class CrossPromo : public GameRun {
protected:
    // The server has to be running before base() is read into the settings. If Start fails, gtest
    // skips the test body but still runs TearDown, so Stop is then called on a server that did not
    // start.
    void SetUp() override {
        GameRun::SetUp();
        ASSERT_TRUE(server.Start());
        nlohmann::json doc = {
            {"results",
             {{"version_min", 1},
              {"capping_duration", 24},
              {"cache_duration", 24},
              {"ads",
               {CampaignAd(1, "square", "sq.bin", "video"), CampaignAd(2, "interstitial", "in.bin", "video")}}}}};
        server.SetCampaign(doc.dump());
        // The kit offers only media that open and decode.
        testsupport::CampaignServer::Media square, inter;
        square.body = cptestmedia::TinyVideo(30);
        inter.body = cptestmedia::TinyVideo(90);
        server.SetMedia("sq.bin", square);
        server.SetMedia("in.bin", inter);
        settings.push_back("crossPromoProdUrl=" + server.base());
        settings.push_back("crossPromoGameId=77");
    }
    // The game goes down first, so the server is still there for whatever the game does while
    // closing.
    void TearDown() override {
        GameRun::TearDown();
        server.Stop();
    }

    static engine::GameObject* Named(const char* name) { return engine::GameObject::Find(name); }
    // The entry may exist and still be hidden, so this looks at its graphic's enabled flag. A
    // missing button or one without a graphic counts as not shown.
    static bool MoreGamesShown() {
        engine::GameObject* b = Named(SDKBundle::CPDemo::kMoreGamesButton);
        auto* g = b ? b->GetComponent<engine::ui::Graphic>() : nullptr;
        return g && g->enabled();
    }

    // False both for an inactive object and for one that is gone, so a check for false accepts
    // either way of closing.
    static bool Active(const char* name) {
        engine::GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    // Escape plays the back key. The step between down and up lets a frame see the key held, and
    // the step after the release makes a following call a new press.
    static void PressBack() {
        engine::Input::InjectKey(SDLK_ESCAPE, true);
        Step();
        engine::Input::InjectKey(SDLK_ESCAPE, false);
        Step();
    }
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    void OpenSettingsWithTheEntry() {
        ASSERT_TRUE(StepUntilServed([] { return Named(SDKBundle::CPDemo::kSettingsButton) != nullptr; }, 10));
        Tap(Named(SDKBundle::CPDemo::kSettingsButton)->GetComponent<engine::ui::Graphic>());
        ASSERT_TRUE(StepUntilServed(MoreGamesShown, 10));
    }

    testsupport::CampaignServer server;
};

TEST_F(CrossPromo, KitOffSendsNoRequestAndAddsNothing) {
    // The campaign server is up and its address is in the settings, so an empty hit list is down
    // to this switch and not to a missing server.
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
    ASSERT_TRUE(StepUntilServed([] { return Named(SDKBundle::CPDemo::kSettingsButton) != nullptr; }, 10));
    Tap(Named(SDKBundle::CPDemo::kSettingsButton)->GetComponent<engine::ui::Graphic>());
    ASSERT_TRUE(StepUntilServed(MoreGamesShown, 10));
    // Counts every placements request since the boot: one fetch serves both the square and the
    // interstitial.
    ASSERT_EQ(server.HitsOn(testsupport::CampaignServer::kPlacementsPath).size(), 1u);
    EXPECT_EQ(server.HitsOn(testsupport::CampaignServer::kPlacementsPath)[0].gameId, "77");

    Tap(Named(SDKBundle::CPDemo::kMoreGamesButton)->GetComponent<engine::ui::Graphic>());
    Step(2);
    EXPECT_NE(Named("CPSquareTile"), nullptr);

    auto* game = SDKBundle::CPKitGame::Instance();
    ASSERT_NE(game, nullptr);
    // The level-up must come after the interstitial is ready, or there would be nothing to show
    // and the count below would stay at 0.
    ASSERT_TRUE(StepUntilServed([&] { return game->Ready(scenes::kCPLevelUpPlacement, CPAdFormat::interstitial); }, 5));
    auto* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    int levelUps = 0;
    // Declared after levelUps, which the handler captures by reference, so the subscription is
    // destroyed before the counter.
    engine::Subscription counting = Game::GameManager::OnLevelUp.Subscribe([&] { ++levelUps; });
    // Each payment is large enough for at least one level. Two level-ups with one interstitial
    // started show the once-per-session limit; with a single level-up the limit would go untested.
    for (int i = 0; i < 2; ++i) {
        gm->CashIn(core::BigInteger(100000000), {0, 0, 0});
        Step(3);
    }
    EXPECT_GE(levelUps, 2);
    EXPECT_EQ(game->interstitialsStarted(), 1u);
    EXPECT_NE(Named("CPInterCanvas"), nullptr);

    // Quit first, then load: the counts checked below are those read back after the quit.
    QuitProcess();
    SDKBundle::CPSaveSystem::LoadCPData();
    ASSERT_TRUE(SDKBundle::CPSaveSystem::savedData());
    EXPECT_EQ(SDKBundle::CPSaveSystem::savedData()->JSONAppId, 77);
    int shown = 0;
    // The counts are kept per ad id, so they are summed: 1 for the square plus 1 for the
    // interstitial gives 2.
    for (const auto& [id, count] : SDKBundle::CPSaveSystem::savedData()->AdsDisplayNumbers) shown += count;
    EXPECT_EQ(shown, 2);  // the square and the interstitial
}

// The settings panel's last row holds the store button and the More games
// entry side by side: each, tapped at its centre, does what it says and
// nothing else. The back key closes the kit's tile before the panel.
TEST_F(CrossPromo, RateAndMoreGamesOpenWhatTheySayAndBackClosesTheTileFirst) {
    settings.push_back("useCPKit=true");
    settings.push_back("storePageUrl=http://127.0.0.1:9/store");  // the store button shows only with a page
    ASSERT_TRUE(BootToMainScene());
    OpenSettingsWithTheEntry();
    ASSERT_TRUE(Active("RateButton"));

    std::vector<std::string> opened;
    // Records the address in place of opening it, and returns true to report success.
    engine::UrlOpener::hook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // The hook is global and refers to the local list, so it must be cleared even when an ASSERT
    // leaves the test early. Declared after the list, this runs before the list is destroyed.
    struct Unhook {
        ~Unhook() { engine::UrlOpener::hook = nullptr; }
    } unhook;
    Tap(Named("RateButton")->GetComponent<engine::ui::Graphic>());
    Step(2);
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/store"});
    EXPECT_EQ(Named("CPSquareTile"), nullptr) << "Rate opened the cross-promotion square";
    EXPECT_TRUE(server.HitsOn("/track/impression/").empty());

    Tap(Named(SDKBundle::CPDemo::kMoreGamesButton)->GetComponent<engine::ui::Graphic>());
    Step(2);
    EXPECT_NE(Named("CPSquareTile"), nullptr);
    // The impression arrives over HTTP some time after the tile appears, hence the wait. The
    // trailing 1 is the square's id.
    ASSERT_TRUE(StepUntilServed([&] { return server.HitsOn("/track/impression/1").size() == 1; }, 5));

    PressBack();
    Step(2);
    EXPECT_EQ(Named("CPSquareTile"), nullptr);
    EXPECT_TRUE(Active("SettingsPanel")) << "one back closed both the tile and the panel";
    PressBack();
    Step(2);
    EXPECT_FALSE(Active("SettingsPanel"));
}

// A level-up interstitial whose cached video went bad closes by itself, and
// the main scene takes taps again.
TEST_F(CrossPromo, UnplayableLevelUpInterstitialClosesAndTheGameGoesOn) {
    settings.push_back("useCPKit=true");
    ASSERT_TRUE(BootToMainScene());
    auto* game = SDKBundle::CPKitGame::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(
        StepUntilServed([&] { return game->Ready(scenes::kCPLevelUpPlacement, CPAdFormat::interstitial); }, 10));
    const std::string cached = SDKBundle::CPFileManager::FilePathFromUrl(server.base() + "/media/in.bin");
    // Proves that the path is the one the kit uses. Otherwise the next line would just create an
    // unrelated file and the good video would play.
    ASSERT_TRUE(std::filesystem::exists(cached));
    // The temporary stream closes at the end of the statement, so the bad content is in the file
    // before the level-up. It is spoiled only after Ready, since the kit would not offer media
    // that fail to decode.
    std::ofstream(cached, std::ios::binary | std::ios::trunc) << "<html><body>maintenance</body></html>";

    auto* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->CashIn(core::BigInteger(100000000), {0, 0, 0});
    // The interstitial counts as started even though its video cannot play.
    ASSERT_TRUE(StepUntil([&] { return game->interstitialsStarted() == 1; }, 3));
    EXPECT_TRUE(Logged("Closing the interstitial"));
    ASSERT_TRUE(StepUntil([] { return Named("CPInterCanvas") == nullptr; }, 1)) << "the dark screen stayed";
    EXPECT_FALSE(SDKBundle::CPScreens::AnyOpen());

    // The tap reaches the button only if no closed screen still covers the scene.
    Tap(Named(SDKBundle::CPDemo::kSettingsButton)->GetComponent<engine::ui::Graphic>());
    Step(2);
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_FALSE(game->Ready(scenes::kCPLevelUpPlacement, CPAdFormat::interstitial));
}

// A campaign's native picture that claims 30000x30000 pixels: refused by its
// header before any decoder sees it, so the creative is never offered (no
// "More games" entry for it), and the game plays on.
TEST_F(CrossPromo, ANativePictureClaimingAHugeSizeIsRefusedAndTheGamePlaysOn) {
    // The explicit length keeps the zero bytes, at which a plain literal would end: 8 bytes of PNG
    // signature, 4 of chunk length (13) and 4 of chunk type make 16.
    std::string bomb("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width, then height, each as four bytes with the highest first: 30000 is 0x7530, so 00 00 75
    // 30.
    for (uint32_t v : {30000u, 30000u})
        for (int shift = 24; shift >= 0; shift -= 8) bomb += char((v >> shift) & 0xff);
    // Five bytes complete the 13-byte header (4 + 4 + 5): 8 bits a channel, colour type 6 (RGBA),
    // then three zeros. Four more fill the checksum's place. Decoded, such a picture would take
    // 30000 x 30000 x 4 bytes, about 3.6 GB, while this file is about 64 KB.
    bomb += std::string("\x08\x06\0\0\0\0\0\0\0", 9) + std::string(64 << 10, '\0');
    testsupport::CampaignServer::Media m;
    m.body = bomb;
    server.SetMedia("bomb.png", m);
    nlohmann::json doc = {{"results",
                           {{"version_min", 1},
                            {"capping_duration", 24},
                            {"cache_duration", 24},
                            {"ads", {CampaignAd(3, "native", "bomb.png", "image")}}}}};
    // Takes the place of the fixture's campaign, so the refused picture is the only creative on
    // offer.
    server.SetCampaign(doc.dump());
    settings.push_back("useCPKit=true");
    ASSERT_TRUE(BootToMainScene());
    ASSERT_TRUE(StepUntilServed([] { return Named(SDKBundle::CPDemo::kSettingsButton) != nullptr; }, 10));
    Tap(Named(SDKBundle::CPDemo::kSettingsButton)->GetComponent<engine::ui::Graphic>());
    // Waiting for the refusal in the log shows that the picture was fetched and examined; without
    // it, the hidden entry below could just mean that the download was not finished.
    ASSERT_TRUE(StepUntilServed([&] { return Logged("30000x30000 picture, larger than the game draws"); }, 10));
    StepSeconds(2);
    EXPECT_FALSE(MoreGamesShown());
    EXPECT_EQ(Named("CPNativeTile"), nullptr);
    EXPECT_TRUE(Active("SettingsPanel")) << "the settings button took its tap";
    EXPECT_NE(Game::GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace e2e

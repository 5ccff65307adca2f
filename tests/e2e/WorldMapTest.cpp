// A scripted session of the real interface around the world map, the
// settings and the rating dialog, every action a tap through the input layer:
// from a save just short of station 2's level, the level is reached, the map
// opened, station 2 bought and played, the way back to station 1 travelled
// and played; then French and a lower music volume are chosen in the
// settings, and both are still there after a restart. The sounds asked for
// along the way are read from the scene's own sound player. Screenshots of
// the map, the unlock popup, the settings and both rating pages are left in
// the data folder (TOLLWAY_E2E_KEEP=1 keeps it).
#include <string>

#include "GameRun.h"
#include "app/ApplicationManager.h"
#include "app/RatingPrompt.h"
#include "core/BigInteger.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/AudioMixer.h"
#include "engine/gfx/render/Camera.h"
#include "engine/net/UrlOpener.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "ui/GameSounds.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/RatingPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/UnlockPopup.h"

namespace e2e {
namespace {

using core::BigInteger;
using Game::ApplicationManager;
using Game::Scene::MainScene::UI::MainPanel;
using Game::UI::MainSceneUIManager;
using Game::UI::MapFarm;
using Game::UI::MapPanel;
using Game::UI::SettingsPanel;

Game::GameDatas& Datas() { return *ApplicationManager::datas(); }
MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }
MainPanel* Panel() { return Ui() ? Ui()->GetPanel<MainPanel>() : nullptr; }
Game::UI::ClipPlayer& Sounds() { return Game::UI::GameSounds::Main()->player(); }

class WorldMap : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1",
                    "storePageUrl=https://store.example/tollway"};
        engine::UrlOpener::hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        engine::UrlOpener::hook = nullptr;
        GameRun::TearDown();
    }

    static Game::Toll* SelectedToll() {
        Game::GameManager* gm = Game::GameManager::Instance();
        if (!gm) return nullptr;
        auto* farm = gm->m_farms.at(static_cast<size_t>(Datas().selectedFarm())).get();
        return farm && !farm->m_tollPosts.empty() ? farm->m_tollPosts.front().get() : nullptr;
    }

    // Taps the selected station's booth until `done`, in longer frames.
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        Game::Toll* toll = SelectedToll();
        EXPECT_NE(toll, nullptr);
        if (!toll) return false;
        engine::Engine::Get().SetFixedStep(0.1f);
        const bool ok = StepUntil(
            [&] {
                if (engine::Time::frameCount() % 3 == 0) Tap(toll->m_nextStepButton.get());
                return done();
            },
            seconds);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        return ok;
    }

    // Vehicles pay at the selected station while its booth is tapped (the
    // other stations' income arrives without payments).
    void PlaySelectedStation() {
        const BigInteger before = Datas().pendingCoins();
        const int pays = Sounds().playCount("pay");
        EXPECT_TRUE(PlayUntil([&] { return Sounds().playCount("pay") >= pays + 2; }, 30.f))
            << "no vehicle paid at station " << Datas().selectedFarm() + 1;
        EXPECT_GT(Datas().pendingCoins(), before);
    }

    MapPanel* OpenMap() {
        Tap(Panel()->m_mapButton.get());
        Step();
        MapPanel* map = Ui()->GetPanel<MapPanel>();
        EXPECT_TRUE(map && map->gameObject()->activeInHierarchy()) << "the map button opened no map";
        EXPECT_TRUE(ApplicationManager::isMapPanelOpen());
        StepSeconds(0.3f);
        return map;
    }

    std::vector<std::string> opened;
};

TEST_F(WorldMap, BuyStationTwoTravelBackChangeLanguageAndVolumeAndKeepThemAcrossARestart) {
    // ---- A save just short of station 2's unlock level ----
    ASSERT_TRUE(BootToMainScene());
    const Game::GameConfig& config = *ApplicationManager::config();
    const int32_t unlockLevel = config.GetFarmUnlockLevel(1);
    const BigInteger price = config.GetFarmCost(1);
    Datas().level(unlockLevel - 1);
    Datas().haveCompleteTutorial(true);
    Datas().coins(price * BigInteger(2));
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    // Almost a level's worth of experience.
    Datas().xp(ApplicationManager::xpMax() - BigInteger(1));
    ASSERT_NE(Game::UI::GameSounds::Main(), nullptr);
    EXPECT_EQ(Sounds().playCount("music"), 1) << "the music loop starts with the scene";

    MapPanel* map = OpenMap();
    ASSERT_NE(map, nullptr);
    MapFarm* station2 = map->m_farms.at(1).get();
    EXPECT_EQ(station2->status(), MapFarm::Status::LOCKED);
    EXPECT_FALSE(station2->m_button->isInteractable());
    EXPECT_EQ(station2->m_levelNeededText->text(), "Lv " + std::to_string(unlockLevel));
    Tap(map->m_backButton.get());
    EXPECT_FALSE(ApplicationManager::isMapPanelOpen());

    // ---- Level up: station 2 can be bought, the map button bounces ----
    ASSERT_TRUE(PlayUntil([&] { return Datas().level() >= unlockLevel; }, 60.f));
    EXPECT_GE(Sounds().playCount("levelup"), 1);
    EXPECT_TRUE(Panel()->m_mapButton->isBouncing());

    map = OpenMap();
    EXPECT_EQ(station2->status(), MapFarm::Status::UNLOCKABLE);
    EXPECT_TRUE(station2->m_button->isInteractable());
    Screenshot("map");

    // ---- Buy station 2: its price paid, the game travels there ----
    const BigInteger coins = Datas().coins();
    const int popups = Sounds().playCount("popup");
    Tap(station2->m_button.get());
    EXPECT_EQ(Datas().coins(), coins - price);
    EXPECT_TRUE(Datas().IsFarmUnlocked(1));
    EXPECT_EQ(Datas().selectedFarm(), 1);
    EXPECT_EQ(Sounds().playCount("unlock"), 1);
    EXPECT_EQ(Sounds().playCount("popup"), popups);
    EXPECT_FALSE(ApplicationManager::isMapPanelOpen()) << "the map returns to the main panel";
    EXPECT_TRUE(Panel()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Panel()->m_mapButton->isBouncing());
    StepSeconds(1.f);  // the camera travels
    EXPECT_NEAR(engine::Camera::main()->transform().localPosition.x, 30.f, 0.01f);
    PlaySelectedStation();

    // ---- And back to station 1 ----
    map = OpenMap();
    EXPECT_EQ(station2->status(), MapFarm::Status::UNLOCKED);
    EXPECT_NE(station2->m_moneyDisplayText->text().find("/s"), std::string::npos);
    Tap(map->m_farms.at(0)->m_button.get());
    EXPECT_EQ(Datas().selectedFarm(), 0);
    StepSeconds(1.f);
    EXPECT_NEAR(engine::Camera::main()->transform().localPosition.x, 0.f, 0.01f);
    PlaySelectedStation();

    // Fever mode is on in the shipped tuning: steady taps reach it.
    if (Sounds().playCount("fever") == 0) PlayUntil([] { return Sounds().playCount("fever") > 0; }, 20.f);
    EXPECT_GE(Sounds().playCount("fever"), 1) << "the taps never reached a fever";

    // ---- The unlock popup over a station still to buy ----
    Panel()->OnFarmButtonClick(2);
    StepSeconds(0.3f);
    auto* unlock = dynamic_cast<Game::UI::UnlockPopup*>(Ui()->GetActivePopup());
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->shownEntry(), 1);
    Screenshot("unlock_popup");
    Panel()->OnFarmButtonClick(0);

    // ---- The rating dialog, as the rating prompt shows it ----
    Game::RatingPrompt::Main().SetPacing(0, 0, 0);
    ASSERT_TRUE(Game::RatingPrompt::Main().Show());
    Step();
    auto* rating = dynamic_cast<Game::UI::RatingPopup*>(Ui()->GetActivePopup());
    ASSERT_NE(rating, nullptr);
    EXPECT_FALSE(Game::GameManager::Instance()->allowVip);
    StepSeconds(0.3f);
    Screenshot("rating_like");
    Tap(rating->m_yesLikeButton.get());
    EXPECT_TRUE(rating->onRatePage());
    StepSeconds(1.0f);
    Screenshot("rating_rate");
    Tap(rating->m_yesRateButton.get());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/tollway"});
    EXPECT_EQ(Ui()->GetActivePopup(), nullptr);
    EXPECT_TRUE(Game::GameManager::Instance()->allowVip);

    // ---- Settings: music volume and French ----
    const int clicks = Sounds().playCount("click");
    Tap(Panel()->m_settingsButton.get());
    Step();
    SettingsPanel* panel = Ui()->GetPanel<SettingsPanel>();
    ASSERT_TRUE(panel && panel->gameObject()->activeInHierarchy());
    EXPECT_GT(Sounds().playCount("click"), clicks) << "a push button without its click";
    StepSeconds(0.3f);
    Screenshot("settings");
    Tap(panel->m_musicSlider.get());  // the slider's middle
    EXPECT_NEAR(Datas().musicVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(engine::AudioMixer::Main().GetFloat("Music"), Datas().musicVolume() * 80 - 80, 0.01f);
    const float volume = Datas().musicVolume();
    Tap(panel->m_languageButtons.at(static_cast<size_t>(Game::Types::Language::French)).get());
    EXPECT_EQ(Datas().language(), Game::Types::Language::French);
    EXPECT_EQ(Game::UI::Localization::CurrentLanguage(), "French");
    // The interface is built again in French.
    ASSERT_TRUE(StepUntil([] { return Panel() && Panel()->gameObject()->activeInHierarchy(); }, 5.f));
    StepSeconds(0.5f);
    ASSERT_NE(Game::UI::GameSounds::Main(), nullptr);
    EXPECT_EQ(Sounds().playCount("music"), 1) << "the rebuilt scene plays its own loop";
    Tap(Panel()->m_settingsButton.get());
    EXPECT_EQ(Sounds().playCount("click"), 1) << "the rebuilt scene's buttons click";
    StepSeconds(0.3f);
    Screenshot("settings_french");

    // ---- An ad silences music and effects, then gives them back ----
    auto& mixer = engine::AudioMixer::Main();
    ASSERT_GT(mixer.EffectiveGain(engine::AudioMixerGroup::Sfx), 0.f);
    ApplicationManager::MuteSound();
    EXPECT_FLOAT_EQ(mixer.EffectiveGain(engine::AudioMixerGroup::Sfx), 0.f);
    EXPECT_FLOAT_EQ(mixer.EffectiveGain(engine::AudioMixerGroup::Music), 0.f);
    ApplicationManager::UnMuteSound();
    EXPECT_GT(mixer.EffectiveGain(engine::AudioMixerGroup::Music), 0.f);

    // ---- Quit and start again: both kept ----
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    EXPECT_EQ(Datas().language(), Game::Types::Language::French);
    EXPECT_EQ(Game::UI::Localization::CurrentLanguage(), "French");
    EXPECT_FLOAT_EQ(Datas().musicVolume(), volume);
    EXPECT_NEAR(engine::AudioMixer::Main().GetFloat("Music"), volume * 80 - 80, 0.01f);
    EXPECT_TRUE(Datas().IsFarmUnlocked(1));
    Screenshot("main_french");
}

}  // namespace
}  // namespace e2e

// The world map's entries and purchase, the scroll hint, the settings
// widgets, the rating dialog, the scene's sound player and the localization
// tables, each over the main scene's interface as the game builds it.
#include <filesystem>
#include <fstream>
#include <set>

#include "UiFixture.h"
#include "core/BigInteger.h"
#include "core/RunState.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/Haptics.h"
#include "engine/gfx/ui/ScrollRect.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "ui/DisplayComponents.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/RatingPopup.h"
#include "ui/SettingsPanel.h"
#include "ui/SoundButton.h"
#include "ui/StationOpenedBanner.h"
#include "ui/UnlockPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VibrateButton.h"

namespace uitest {
namespace {

using core::BigInteger;
using Game::UI::MapFarm;
using Game::UI::MapPanel;
using Status = Game::UI::MapFarm::Status;

// Building the interface is left out of SetUp, so a test can first set level, coins and owned
// stations and then call Build to have the widgets start from that state.
class WorldScreens : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        datas->haveCompleteTutorial(true);
    }
    Game::UI::MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>(); }
    // The two frames let the panel start and fill its entries before a test reads them. Build has
    // to come first, since the manager is looked up in the scene.
    MapPanel* OpenMap() {
        Ui()->OpenPanel<MapPanel>(true, false);
        Step(2);
        return Ui()->GetPanel<MapPanel>();
    }
    void Build() {
        BuildMainSceneUI();
        Step(2);
    }
};

TEST_F(WorldScreens, EntryStatusFollowsLevelOrderAndCoins) {
    struct Case {
        const char* name;
        int32_t level;
        std::vector<int32_t> unlocked;
        int32_t station;
        bool enoughCoins;
        Status status;
        bool interactable;
    };
    // Station indexes count from zero, so index 1 is the second station and index 2 the third.
    const int32_t lv2 = config->GetFarmUnlockLevel(1);
    const int32_t lv3 = config->GetFarmUnlockLevel(2);
    // Rows two and three differ only in coins: the status stays UNLOCKABLE while the button goes
    // dead. The bought row is also short of coins, yet its button works, because travelling costs
    // nothing.
    const Case cases[] = {
        {"level not reached", lv2 - 1, {0}, 1, true, Status::LOCKED, false},
        {"level reached, coins enough", lv2, {0}, 1, true, Status::UNLOCKABLE, true},
        {"level reached, too few coins", lv2, {0}, 1, false, Status::UNLOCKABLE, false},
        {"bought", lv2, {0, 1}, 1, false, Status::UNLOCKED, true},
        // Stations are bought in order: station 3's level without station 2.
        {"previous station not owned", lv3, {0}, 2, true, Status::LOCKED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datas->level(c.level);
        // A station that is already owned is skipped, so a row may list station 0 whether or not
        // fresh data starts with it.
        for (int32_t s : c.unlocked)
            if (!datas->IsFarmUnlocked(s)) datas->UnlockFarm(s);
        // The two amounts sit on either side of the limit: exactly the price has to be enough, one
        // coin less must not be.
        datas->coins(c.enoughCoins ? config->GetFarmCost(c.station) : config->GetFarmCost(c.station) - BigInteger(1));
        MapFarm* farm = nullptr;
        {
            Build();
            farm = OpenMap()->m_farms.at(static_cast<size_t>(c.station)).get();
        }
        EXPECT_EQ(farm->status(), c.status);
        EXPECT_EQ(farm->m_button->isInteractable(), c.interactable);
        if (c.status == Status::LOCKED) {
            // This also covers the last row, where the level is reached but station 2 is missing:
            // the entry still names its own level.
            EXPECT_EQ(farm->m_levelNeededText->text(), "Lv " + std::to_string(config->GetFarmUnlockLevel(c.station)));
        }
        if (c.status == Status::UNLOCKABLE) {
            // The veil has the same strength with and without enough coins; only the button tells
            // the two apart.
            EXPECT_FLOAT_EQ(farm->m_veil->color.a, 0.51f);
        }
        // A fresh player data for the next case.
        TearDown();
        // The framework calls TearDown once more after the test body, so the loop has to end with
        // a set-up fixture. The farm pointer belongs to the interface of the finished case, which
        // is why its checks stand above this point.
        SetUp();
    }
}

// A level reached while the map is closed: the entry's info line and its
// button caption change together (the map once showed the level caption and
// the travel caption on top of each other until the game restarted), and
// the offer line says "ready" only when the price is there.
TEST_F(WorldScreens, StatusReachedWithTheMapClosedShowsOneCaptionAndAnHonestOffer) {
    // The player starts one level and one coin short, so the level-up below lifts only the first
    // obstacle and the missing coin remains.
    const int32_t lv2 = config->GetFarmUnlockLevel(1);
    datas->level(lv2 - 1);
    datas->coins(config->GetFarmCost(1) - BigInteger(1));
    Build();
    // The same pointer is used again after the map is closed and reopened, so the entry has to
    // survive closing.
    MapFarm* farm = OpenMap()->m_farms.at(1).get();
    ASSERT_EQ(farm->status(), Status::LOCKED);
    Ui()->ClosePanel<MapPanel>();
    Step(2);
    // The level-up as the game manager announces it (this fixture has the
    // interface only).
    datas->level(lv2);
    // The new level is stored before the event fires, so a listener that reads it sees lv2.
    Game::GameManager::OnLevelUp.Invoke();
    Step(2);
    OpenMap();
    ASSERT_EQ(farm->status(), Status::UNLOCKABLE);
    engine::GameObject* button = farm->m_button->gameObject();
    std::vector<std::string> shown;
    // Captions are found by child name, and activeSelf reads a caption's own switch, not whether
    // its parents are visible. The result keeps the order of this list.
    for (const char* caption : {"LockedCaption", "PriceCaption", "TravelCaption"})
        if (engine::Transform* t = button->transform().Find(caption); t && t->gameObject()->activeSelf())
            shown.push_back(caption);
    // Comparing the whole list catches both failures: two captions at once and no caption at all.
    EXPECT_EQ(shown, std::vector<std::string>{"PriceCaption"});
    EXPECT_FALSE(farm->m_button->isInteractable());
    EXPECT_EQ(farm->m_unlockableText->text(), Game::UI::Tr("map.notEnoughCoins"));
    datas->coins(config->GetFarmCost(1));
    // Only the stored coins changed and no frame has run since, so the entry is told to read them
    // again.
    farm->UpdateStatus();
    EXPECT_TRUE(farm->m_button->isInteractable());
    EXPECT_EQ(farm->m_unlockableText->text(), Game::UI::Tr("map.unlockable"));
}

// The player holds exactly the price, which leaves zero after the purchase. The 7 pending coins
// are a marker: they would change if buying credited or spent them as well.
TEST_F(WorldScreens, BuyingAStationTakesItsPriceReportsItAndTravelsThere) {
    datas->level(config->GetFarmUnlockLevel(1));
    const BigInteger price = config->GetFarmCost(1);
    datas->coins(price);
    datas->pendingCoins(BigInteger(7));
    Build();
    // The main panel is fetched before the map opens, to check later that it is back on screen
    // after the journey.
    auto* panel = Ui()->GetPanel<Game::Scene::MainScene::UI::MainPanel>();
    MapPanel* map = OpenMap();
    EXPECT_TRUE(standalone->mapPanelOpen);
    MapFarm* farm = map->m_farms.at(1).get();
    Tap(farm->m_button.get());
    Step();
    EXPECT_EQ(datas->coins(), BigInteger(0)) << "exactly its price";
    EXPECT_EQ(datas->pendingCoins(), BigInteger(7)) << "nothing credited";
    EXPECT_TRUE(datas->IsFarmUnlocked(1));
    EXPECT_EQ(datas->selectedFarm(), 1);
    EXPECT_FALSE(standalone->mapPanelOpen);
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    // Calling back() on an empty list is undefined, so the test stops here if no event was
    // reported.
    ASSERT_FALSE(standalone->designEvents.empty());
    const auto& e = standalone->designEvents.back();
    EXPECT_EQ(e.name, "world_unlock");
    // Reports count stations from one, so index 1 goes out as "2", and as text.
    EXPECT_EQ(e.params, (Game::IAnalytics::Params{{"world number", "2"}}));
    EXPECT_TRUE(e.social);
    EXPECT_TRUE(e.analyticsService);
    EXPECT_EQ(Game::UI::GameSounds::Main()->player().playCount("unlock"), 1);
    // Once the camera is there, a banner names the new station with
    // confetti, then goes by itself.
    auto* banner = engine::GameObject::FindObjectOfType<Game::UI::StationOpenedBanner>();
    ASSERT_NE(banner, nullptr);
    // The purchase is only a frame or so old here, so a banner already on screen would have
    // skipped its delay.
    EXPECT_FALSE(banner->isShown());
    // Seconds become frames at 60 to the second; the extra 0.1 adds 6 frames, so the check does
    // not fall on the very frame the banner appears.
    Step(static_cast<int>((banner->m_delay + 0.1f) * 60));
    EXPECT_TRUE(banner->isShown());
    EXPECT_NE(banner->m_text->text().find("2"), std::string::npos) << banner->m_text->text();
    EXPECT_GT(banner->m_confetti->liveCount(), 0u);
    // The banner has been up for a few frames already, so its full duration plus two frames surely
    // passes its end.
    Step(static_cast<int>(banner->m_duration * 60) + 2);
    EXPECT_FALSE(banner->isShown());

    // A second tap on the now bought entry only travels.
    map = OpenMap();
    // The target is station 0, so the selection has to move back from 1 to 0, and with no coins
    // left the trip must be free.
    Tap(map->m_farms.at(0)->m_button.get());
    EXPECT_EQ(datas->selectedFarm(), 0);
    EXPECT_EQ(datas->coins(), BigInteger(0));
}

TEST_F(WorldScreens, LockedStationSellsNoUpgradesAndItsPopupOffersThePurchase) {
    datas->level(config->GetFarmUnlockLevel(1));
    // With a thousand times the price in hand, a refused upgrade can only be due to the lock and
    // not to a lack of money.
    datas->coins(config->GetFarmCost(1) * BigInteger(1000));
    Build();
    auto* panel = Ui()->GetPanel<Game::Scene::MainScene::UI::MainPanel>();
    // Choosing a station that is not owned is expected to bring up the unlock popup by itself; the
    // test never opens it.
    panel->OnFarmButtonClick(1);
    Step(2);
    // The cast gives null both when no popup is active and when a different one is, so one check
    // covers both.
    auto* popup = dynamic_cast<Game::UI::UnlockPopup*>(Ui()->GetActivePopup());
    ASSERT_NE(popup, nullptr);
    // Position 0 in the popup's list is not station 0: the purchase further down unlocks station
    // 1.
    auto* entry = popup->mapFarms.at(0)->GetComponent<MapFarm>();
    EXPECT_EQ(entry->status(), Status::UNLOCKABLE);
    EXPECT_NE(entry->m_moneyNeededText->text().find("$ "), std::string::npos);
    for (auto* up : engine::GameObject::FindObjectsOfType<Game::Scene::MainScene::UI::UpgradeButton>()) {
        EXPECT_FALSE(up->m_upgradeButton->isInteractable());
        // The handler is called directly, past the disabled button, so it has to refuse the sale
        // on its own.
        up->OnUpgradeButtonClick();
    }
    EXPECT_EQ(datas->GetUpgradeLevel(1, Game::UpgradeType::CashRate), 0) << "a locked station's upgrade was sold";
    Tap(entry->m_button.get());
    EXPECT_TRUE(datas->IsFarmUnlocked(1));
    EXPECT_EQ(Ui()->GetActivePopup(), nullptr) << "the unlock popup closes once the station is bought";
    // Only one price was spent, so 999 of them are left and ownership is what changed for this
    // button.
    EXPECT_TRUE(panel->m_TollTierButton->m_upgradeButton->isInteractable());
}

TEST_F(WorldScreens, ScrollHintGoesForGoodOnceThePlayerScrolled) {
    Build();
    MapPanel* map = OpenMap();
    ASSERT_TRUE(map->m_scrollHint->activeSelf());
    // Ten frames without input show that opening the list and laying it out do not count as a
    // scroll.
    Step(10);
    EXPECT_TRUE(map->m_scrollHint->activeSelf()) << "no scroll yet";
    EXPECT_FALSE(datas->haveCompleteMapScroll());
    // Position and velocity are set by hand in place of a drag, so on the next frame the list is
    // away from its start and moving.
    map->m_scrollRect->SetVerticalNormalizedPosition(0.5f);
    map->m_scrollRect->SetVelocity({0, 100});
    Step();
    // The fact is kept in the player data, not just in the panel, which is what lets the hint stay
    // away later.
    EXPECT_TRUE(datas->haveCompleteMapScroll());
    EXPECT_FALSE(map->m_scrollHint->activeSelf());
}

TEST_F(WorldScreens, IncomeTextRefreshesEveryAnimationDelay) {
    datas->UnlockFarm(1);
    // The gains are set up once station 1 is owned and before the interface is built, so the entry
    // has an income to show when the map opens.
    Game::Upgrade::AddVehicleGains();
    Build();
    MapFarm* farm = OpenMap()->m_farms.at(1).get();
    const std::string before = farm->m_moneyDisplayText->text();
    EXPECT_NE(before.find("/s"), std::string::npos);
    // The test compares printed text, so the income has to grow enough to change the visible
    // digits; one level might not do that.
    for (int i = 0; i < 30; ++i) datas->IncreaseUpgradeLevel(1, Game::UpgradeType::CashRate);
    // Raising the level is followed by an explicit recalculation of station 1's gains, which the
    // entry's text depends on.
    Game::Upgrade::UpdateVehiculeGains(1);
    // Nobody tells the entry to update: it has to pick up the new income by itself within one
    // delay, with 0.1 seconds to spare.
    engine::Engine::Get().StepFor(farm->m_animationStartDelay + 0.1f);
    EXPECT_NE(farm->m_moneyDisplayText->text(), before);
}

TEST_F(WorldScreens, VibrationTurnedOnPulsesOnceAndOffDoesNot) {
    // The stored choice starts as off, so the first tap is the one that turns vibration on.
    datas->isVibrationActive(false);
    Build();
    auto* settings = Ui()->OpenPanel<Game::UI::SettingsPanel>(true, true);
    Step(2);
    auto* vibrate = engine::GameObject::FindObjectOfType<Game::UI::VibrateButton>();
    ASSERT_NE(vibrate, nullptr);
    (void)settings;
    // The counter is shared by the whole process and may not start at zero, so later checks
    // compare against this reading.
    const uint64_t pulses = engine::Haptics::requestCount();
    if (engine::Haptics::available()) {
        Tap(vibrate->m_pushButton.get());
        EXPECT_TRUE(datas->isVibrationActive());
        EXPECT_EQ(engine::Haptics::requestCount(), pulses + 1);
        EXPECT_EQ(vibrate->m_image->sprite, vibrate->m_vibration);
        Tap(vibrate->m_pushButton.get());
        EXPECT_FALSE(datas->isVibrationActive());
        // Still one above the start: turning vibration off must not send a pulse of its own.
        EXPECT_EQ(engine::Haptics::requestCount(), pulses + 1);
        EXPECT_EQ(vibrate->m_image->sprite, vibrate->m_noVibration);
    } else {
        // No rumble device (every test machine without a gamepad): the
        // switch says so, takes no tap and leaves the stored choice alone,
        // also when that choice is on.
        for (bool stored : {false, true}) {
            SCOPED_TRACE(stored ? "stored on" : "stored off");
            datas->isVibrationActive(stored);
            // The stored value was changed behind the widget's back, so it is asked to draw itself
            // again before the checks.
            vibrate->ShowState();
            EXPECT_EQ(vibrate->m_pushButton->text(), Game::UI::Tr("settings.vibrationNone"));
            EXPECT_FALSE(vibrate->m_pushButton->interactable());
            EXPECT_EQ(vibrate->m_image->sprite, vibrate->m_noVibration);
            Tap(vibrate->m_pushButton.get());
            EXPECT_EQ(datas->isVibrationActive(), stored);
            EXPECT_EQ(engine::Haptics::requestCount(), pulses);
        }
    }

    auto* sound = engine::GameObject::FindObjectOfType<Game::UI::SoundButton>();
    ASSERT_NE(sound, nullptr);
    // This part runs with or without a rumble device. One tap ends with sound off, so it relies on
    // sound being on at the start.
    Tap(sound->m_settingsButton->m_button.get());
    EXPECT_FALSE(datas->isSoundActive());
    EXPECT_EQ(sound->m_settingsButton->m_button->text(), Game::UI::Tr("settings.soundOff"));
}

TEST_F(WorldScreens, RatingDialogPagesBackActionAndVips) {
    Build();
    // The interface alone has no game manager, and the popup's hold on VIPs is only visible
    // through its allowVip flag, so one is created before the popup opens.
    auto* gm = engine::GameObject::Create("GM")->AddComponent<Game::GameManager>(services());
    auto* popup = Ui()->OpenPopup<Game::UI::RatingPopup>();
    Step();
    int negative = 0, neutral = 0;
    // The handlers capture local counters by reference, so the popup must not call them after this
    // test has returned.
    popup->onNegative = [&] { ++negative; };
    popup->onNeutral = [&] { ++neutral; };
    EXPECT_EQ(datas->rateboxShown(), 1);
    EXPECT_FALSE(gm->allowVip);
    EXPECT_FALSE(popup->onRatePage());
    // Back means different things on the two pages: on the first it counts as a negative answer,
    // on the rating page as a neutral one.
    popup->OnBackAction();
    EXPECT_EQ(negative, 1);
    EXPECT_TRUE(gm->allowVip);

    // The handlers are not set again, so the neutral count below relies on the second opening
    // giving the same popup with them still attached.
    popup = Ui()->OpenPopup<Game::UI::RatingPopup>();
    Step();
    Tap(popup->m_yesLikeButton.get());
    ASSERT_TRUE(popup->onRatePage());
    ASSERT_EQ(popup->m_stars.size(), 5u);
    engine::Engine::Get().StepFor(0.1f);
    // The stars animate one after another: after 0.1 seconds the first is below half size, and two
    // seconds later the last is back at full size.
    EXPECT_LT(popup->m_stars[0]->transform().localScale.x, 0.5f) << "the first star shrinks first";
    engine::Engine::Get().StepFor(2.0f);
    EXPECT_NEAR(popup->m_stars[4]->transform().localScale.x, 1.0f, 0.05f);
    popup->OnBackAction();
    EXPECT_EQ(neutral, 1);
    // Leaving the rating page must not count as negative too, so this stays at the 1 from the
    // first opening.
    EXPECT_EQ(negative, 1);
    EXPECT_EQ(datas->rateboxShown(), 2);
}

TEST_F(WorldScreens, SoundsAreAskedForAtTheirMomentsAndAMissingFileIsSaidOnce) {
    Build();
    Game::UI::ClipPlayer& player = Game::UI::GameSounds::Main()->player();
    // The music starts with the interface; nothing in the test asks for it.
    EXPECT_EQ(player.playCount("music"), 1);
    auto* panel = Ui()->GetPanel<Game::Scene::MainScene::UI::MainPanel>();
    Tap(panel->m_settingsButton.get());
    Tap(Ui()->GetPanel<Game::UI::SettingsPanel>()->m_backButton.get());
    // One click comes from opening the settings and one from the back button.
    EXPECT_EQ(player.playCount("click"), 2);
    // The events are fired directly, without playing the game up to them, so each listener has to
    // turn a single event into a single play.
    Game::GameManager::OnLevelUp.Invoke();
    Game::Scene::MainScene::UI::MainPanel::OnUpgrade.Invoke(Game::UpgradeType::SpawnRate);
    Game::Toll::OnFeverStarted.Invoke();
    Game::GameDatas::OnBoosterTimeIncreased.Invoke(Game::Boosters::BoosterType::GoldenVehicle);
    Game::GameDatas::OnBoosterEnd.Invoke(Game::Boosters::BoosterType::GoldenVehicle);
    Game::UI::GameSounds::PlayEffect(Game::UI::SoundName::JackpotSpin);
    for (const char* name : {"levelup", "upgrade", "fever", "booster_start", "booster_end", "jackpot_spin"})
        EXPECT_EQ(player.playCount(name), 1) << name;
    int said = 0;
    // The comparison yields 0 or 1, so the sum counts matching log lines. Zero is accepted as
    // well, for content that does have the click sound.
    for (const std::string& l : logs) said += l.find("Sound \"click\" is missing") != std::string::npos;
    EXPECT_LE(said, 1) << "a missing sound is said once, however often it is asked for";
}

TEST(ClipPlayer, LoadsWhatExistsOnceAndStaysSilentForTheRest) {
    // There is no fixture here, so the test clears the engine state itself.
    engine::Engine::StartFreshWorld();
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tollway-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    // "pay" is the only sound that exists in this folder, so "click" is certain to be missing.
    ASSERT_TRUE(engine::WriteToneWav((dir / "sounds/pay.wav").string(), 880, 0.05f));
    engine::Paths::SetContentPath(dir.string());
    std::vector<std::string> warnings;
    // The sink holds a reference to the local list and has to be removed before that list goes out
    // of scope.
    const auto sink = engine::log::AddSink([&](engine::log::Level level, std::string_view text) {
        if (level >= engine::log::Level::Warning) warnings.emplace_back(text);
    });
    Game::UI::ClipPlayer player;
    EXPECT_NE(player.Clip("pay"), nullptr);
    // Equal pointers show that the second request reuses the loaded clip.
    EXPECT_EQ(player.Clip("pay"), player.Clip("pay"));
    for (int i = 0; i < 5; ++i) player.PlayEffect("click", nullptr);
    // Plays are counted as requests, even when there is no file to play; other tests rely on this
    // to check sounds by name.
    EXPECT_EQ(player.playCount("click"), 5);
    EXPECT_EQ(player.Clip("click"), nullptr);
    // Five plays and one direct request for "click" give a single warning in total, and "pay"
    // gives none.
    EXPECT_EQ(warnings.size(), 1u);
    engine::log::RemoveSink(sink);
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    // Later tests should find neither this folder as content path nor a clip loaded from it, so
    // both are reset before the folder goes.
    engine::AudioClip::ClearCache();
    std::filesystem::remove_all(dir);
}

TEST_F(WorldScreens, DisplayComponentsAndTheStationBanner) {
    // Screen shapes: landscape-like takes the big size, a 9:16 phone the small.
    EXPECT_TRUE(Game::UI::TextResizer::IsWide(1500, 1000));
    // The two shapes are 1.5 and about 0.56 wide for each unit of height; the limit lies somewhere
    // between.
    EXPECT_FALSE(Game::UI::TextResizer::IsWide(1080, 1920));
    engine::GameObject* t = engine::ui::CreateUIObject("T", nullptr);
    auto* text = t->AddComponent<engine::ui::Text>("x", 10.f);
    Game::UI::TextResizer resizer{{text}, 48, 32};
    resizer.Resize();
    EXPECT_FLOAT_EQ(text->fontSize, 32);
    // This resolution stays in force for the banner check below, which uses the same 1920 by 1080.
    engine::Screen::SetResolution(1920, 1080);
    resizer.Resize();
    EXPECT_FLOAT_EQ(text->fontSize, 48);

    // The banner spans exactly the camera's visible width.
    auto* banner = engine::GameObject::Create("Banner")->AddComponent<Game::UI::StationBanner>();
    banner->m_lenght = 3;
    engine::Camera::main()->orthographicSize = 6;
    Step();
    // The orthographic size is half the visible height: 6 gives a height of 12, and 12 * 1920 /
    // 1080 is about 21.33 units of width.
    EXPECT_FLOAT_EQ(banner->transform().localScale.x, 2 * 6 * 1920.f / 1080.f);
    EXPECT_FLOAT_EQ(banner->transform().localScale.y, 3);

    // A point text jumps out around its spot, in an opaque colour, and goes.
    engine::GameObject* p = engine::ui::CreateUIObject("Point", nullptr);
    auto* label = p->AddComponent<engine::ui::Text>("+1", 10.f);
    auto* point = p->AddComponent<Game::UI::PointText>();
    point->DestroyTime = 0.5f;
    Step();
    // The jump differs from run to run, so the test checks the range around 2 and allows a little
    // for rounding.
    EXPECT_NEAR(p->transform().localPosition.y, 2, point->transformIntensity.y + 1e-4f);
    EXPECT_FLOAT_EQ(p->transform().localPosition.z, -5);
    EXPECT_LE(std::abs(p->transform().localRotation), 50.f);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    // The reference turns false when the object is destroyed, whereas the plain pointer p would
    // dangle and could not be tested.
    engine::Ref<engine::GameObject> ref(p);
    engine::Engine::Get().StepFor(0.6f);
    EXPECT_FALSE(ref);

    // A fixed rotation follows its parent without turning.
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* child = engine::GameObject::Create("Child");
    child->transform().SetParent(&parent->transform());
    auto* fix = child->AddComponent<Game::UI::FixRotation>();
    fix->position = {0, 1, 0};
    // Turned with its parent, the child's offset of one up would point sideways and leave it at y
    // 0. Unturned, it stands at 4 + 0 and 0 + 1.
    parent->transform().localRotation = 90;
    parent->transform().localPosition = {4, 0, 0};
    Step();
    EXPECT_NEAR(child->transform().rotation(), 0, 1e-3f);
    EXPECT_NEAR(child->transform().position().x, 4, 1e-3f);
    EXPECT_NEAR(child->transform().position().y, 1, 1e-3f);
}

TEST(LocalizationTables, EveryTermIsInEveryLanguage) {
    core::RunState run;  // tables of its own, loaded here
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    // The loops below use the tables without a null check, so a failed load has to stop the test
    // here.
    ASSERT_EQ(Game::UI::Localization::Load(), Game::Types::kLanguageNames.size()) << "a table is missing or broken";
    std::set<std::string> all;
    for (std::string_view language : Game::Types::kLanguageNames)
        for (const auto& [term, text] : *Game::UI::Localization::Table(language)) all.insert(term);
    for (std::string_view language : Game::Types::kLanguageNames) {
        const auto* table = Game::UI::Localization::Table(language);
        // The terms are the union over all languages, so one found in a single table is demanded
        // of every other, and an empty text counts as lacking.
        for (const std::string& term : all) {
            auto it = table->find(term);
            EXPECT_TRUE(it != table->end() && !it->second.empty()) << language << " lacks \"" << term << "\"";
        }
    }
}

}  // namespace
}  // namespace uitest

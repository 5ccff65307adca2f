// Where missions, offers and the road meet, played through the real scenes
// and taps through the input layer: the badge after a pack change that
// completes a mission at once, the finished state after the last pack, a
// jackpot spin counted as a collect (and a new player's first spin paying
// the top prize), the booster strip while a second booster runs, and a tap
// on a button over the road that the road must not take.
#include <cmath>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "core/BigInteger.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "missions/CurrentMissionPack.h"
#include "missions/MissionsContent.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterCaption.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/JackpotPopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/MapFarm.h"
#include "ui/MapPanel.h"
#include "ui/RatingButton.h"
#include "ui/SettingsPanel.h"
#include "ui/TabButton.h"
#include "ui/UIMissionBadge.h"
#include "ui/UIMissionsPopup.h"

namespace e2e {
namespace {

using core::BigInteger;
using Game::ApplicationManager;
using Game::Boosters::BoosterType;
using Game::Missions::CurrentMissionPack;
using Game::Scene::MainScene::UI::MainPanel;
using Game::UI::MainSceneUIManager;

Game::GameDatas& Datas() { return *ApplicationManager::datas(); }
MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }
MainPanel* Panel() { return Ui() ? Ui()->GetPanel<MainPanel>() : nullptr; }
CurrentMissionPack* Pack() { return Game::Missions::MissionsContent::sharedCurrentPack(); }
Game::Missions::Mission* M(const char* name) { return Game::Missions::MissionsContent::shared()->FindMission(name); }

template <class T>
T* ActivePopup() {
    MainSceneUIManager* ui = Ui();
    return ui ? dynamic_cast<T*>(ui->GetActivePopup()) : nullptr;
}

AdsManagement::EditorAgentRewardedVideo* Video() {
    return engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>();
}

Game::UI::BoosterButton* BoosterButtonOf(BoosterType type) {
    for (auto* b : engine::GameObject::FindObjectsOfType<Game::UI::BoosterButton>())
        if (!b->m_limitedBonus && b->upgradeType == type) return b;
    return nullptr;
}

class MissionSeams : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
    }

    // A player past the tutorial on pack `pack`, its three missions claimed
    // when `claimed`; saved and started again as the executable would.
    bool StartOnPack(int32_t pack, bool claimed, int32_t level) {
        if (!BootToMainScene()) return false;
        Datas().haveCompleteTutorial(true);
        Datas().level(level);
        Datas().currentMissionPackNumber(pack);
        for (int i = 0; i < 3 && claimed; ++i) {
            Datas().SetMissionCompletion(i, true);
            Datas().SetMissionClaim(i, true);
        }
        QuitProcess();
        return BootToMainScene();
    }

    Game::UI::UIMissionsPopup* OpenMissions() {
        Tap(Panel()->m_missionButton.get());
        StepUntil([] { return ActivePopup<Game::UI::UIMissionsPopup>() != nullptr; }, 1.f);
        auto* popup = ActivePopup<Game::UI::UIMissionsPopup>();
        if (popup) StepUntil([&] { return !popup->revealing(); }, 3.f);
        return popup;
    }

    void WatchVideo() {
        ASSERT_TRUE(StepUntil([] { return Video() != nullptr; }, 2.f)) << "no rewarded video came up";
        StepSeconds(0.2f);
        engine::Transform* t = Video()->transform().Find("CloseButton");
        ASSERT_NE(t, nullptr);
        Tap(t->gameObject()->GetComponent<engine::ui::Button>());
        StepSeconds(0.3f);
    }

    static Game::UI::UIMissionBadge* Badge() {
        return engine::GameObject::FindObjectOfType<Game::UI::UIMissionBadge>();
    }
};

// The pack reward starts a pack whose level mission the player already
// meets: it completes inside the claim count's own raise, and the badge
// must show it, not the count from before.
TEST_F(MissionSeams, AMissionCompletedByThePackChangeShowsOnTheBadge) {
    ASSERT_TRUE(StartOnPack(2, true, 10));
    Game::UI::UIMissionsPopup* popup = OpenMissions();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->m_collectCoinsButton->isInteractable());
    Tap(popup->m_collectCoinsButton.get());
    StepSeconds(0.5f);
    ASSERT_EQ(Pack()->packNumber(), 3);
    EXPECT_TRUE(M("level_10")->completed());
    Game::UI::UIMissionBadge* badge = Badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count(), 1);
    EXPECT_TRUE(badge->m_graphics->activeSelf());
    EXPECT_TRUE(Panel()->m_missionButton->isBouncing());
}

// Claiming the last pack leaves a popup that says so, with nothing to claim.
TEST_F(MissionSeams, AfterTheLastPackThePopupShowsTheFinishedState) {
    ASSERT_TRUE(BootToMainScene());
    const int32_t packs = Pack()->m_missionsTable->Count();
    QuitProcess();
    ASSERT_TRUE(StartOnPack(packs - 1, true, 1));
    Game::UI::UIMissionsPopup* popup = OpenMissions();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->showsFinished());
    Tap(popup->m_collectCoinsButton.get());
    StepSeconds(0.5f);
    EXPECT_TRUE(Pack()->finished());
    EXPECT_TRUE(popup->showsFinished());
    EXPECT_TRUE(popup->m_finishedMessage->activeInHierarchy());
    EXPECT_EQ(popup->m_headerText->text(), "All missions done");
    EXPECT_FALSE(popup->m_collectCoinsButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(popup->m_collectCoinsRewardButton->gameObject()->activeInHierarchy());
    for (const auto& w : popup->missions()) EXPECT_FALSE(w->gameObject()->activeInHierarchy());
    EXPECT_EQ(Badge()->count(), 0);
    EXPECT_FALSE(Badge()->m_graphics->activeSelf());
    Screenshot("missions_finished");

    // The same after a restart, opened from the button.
    Tap(popup->m_closeButton.get());
    StepSeconds(0.4f);
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    popup = OpenMissions();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->showsFinished());
    EXPECT_FALSE(popup->m_collectCoinsButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Badge()->m_graphics->activeSelf());
}

// A new player's record offers the top prize on the first spin, and the
// spin's collect counts for the collect missions and ends the "between two
// collects" attempt.
TEST_F(MissionSeams, AJackpotSpinIsACollectAndTheFirstPaysTheTopPrize) {
    ASSERT_TRUE(BootToMainScene());
    EXPECT_TRUE(Datas().isFirstJackpot());
    Datas().haveCompleteTutorial(true);
    Datas().currentMissionPackNumber(4);  // pile_40, collect_30, level_13
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    ASSERT_TRUE(Datas().isFirstJackpot()) << "a saved record lost its first-spin flag";
    Game::Missions::Mission* collects = M("collect_30");
    Game::Missions::Mission* pile = M("pile_40");
    ASSERT_GE(Pack()->IndexOf(collects), 0);
    pile->currentValue(12);
    // Coins earned on the road, and a gauge the earlier collects filled.
    engine::Engine::Get().SetFixedStep(0.2f);
    StepUntil([] { return Datas().pendingCoins() > BigInteger(0) && ApplicationManager::canWatchRewardedVideo(); },
              30.f);
    engine::Engine::Get().SetFixedStep(1.f / 60.f);
    ASSERT_GT(Datas().pendingCoins(), BigInteger(0));
    Datas().jackpotProgress(1);

    Tap(Panel()->m_collectButton.get());
    StepSeconds(0.5f);
    auto* collect = ActivePopup<Game::UI::CollectPopupJackpot1>();
    ASSERT_NE(collect, nullptr);
    ASSERT_TRUE(collect->m_jackpotButton->gameObject()->activeInHierarchy());
    Tap(collect->m_jackpotButton.get());
    WatchVideo();
    auto* jackpot = ActivePopup<Game::UI::JackpotPopup>();
    ASSERT_NE(jackpot, nullptr);
    ASSERT_TRUE(StepUntil([&] { return jackpot->readyToCollect(); }, jackpot->m_jackpotAnimDuration + 3));
    EXPECT_EQ(jackpot->jackpotGain().multiplier, ApplicationManager::config()->game.GetJackpotGain(100).multiplier);
    EXPECT_FALSE(Datas().isFirstJackpot());
    StepSeconds(1.2f);
    const float before = collects->currentValue();
    Tap(jackpot->m_collectButton.get());
    Step();
    EXPECT_EQ(collects->currentValue(), before + 1);
    EXPECT_EQ(pile->currentValue(), 0) << "the spin's collect did not end the attempt";
}

// Two boosters at once: the first one ending leaves the strip up for the other.
TEST_F(MissionSeams, TheBoosterStripStaysWhileAnotherBoosterRuns) {
    ASSERT_TRUE(BootToMainScene());
    Datas().haveCompleteTutorial(true);  // its hints would hide the strip in the screenshot
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    for (BoosterType t : {BoosterType::GoldenVehicle, BoosterType::AlienInvasion}) {
        Game::UI::BoosterButton* b = BoosterButtonOf(t);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
        Tap(b->button.get());
        WatchVideo();
        ASSERT_TRUE(Datas().IsBoosterActive(t));
    }
    engine::GameObject* strip = Panel()->m_boosterStrip->gameObject();
    EXPECT_TRUE(strip->activeSelf());
    // The shorter one ends first.
    const BoosterType first = Datas().BoosterRemainingTime(BoosterType::AlienInvasion) <
                                      Datas().BoosterRemainingTime(BoosterType::GoldenVehicle)
                                  ? BoosterType::AlienInvasion
                                  : BoosterType::GoldenVehicle;
    const BoosterType other =
        first == BoosterType::AlienInvasion ? BoosterType::GoldenVehicle : BoosterType::AlienInvasion;
    engine::Engine::Get().SetFixedStep(0.2f);
    ASSERT_TRUE(StepUntil([&] { return !Datas().IsBoosterActive(first); }, 120.f));
    engine::Engine::Get().SetFixedStep(1.f / 60.f);
    ASSERT_TRUE(Datas().IsBoosterActive(other));
    Step(2);
    EXPECT_TRUE(strip->activeSelf()) << "the strip went with the first booster";
    Screenshot("booster_strip_second_booster");
    engine::Engine::Get().SetFixedStep(0.2f);
    ASSERT_TRUE(StepUntil([&] { return !Datas().IsBoosterActive(other); }, 120.f));
    engine::Engine::Get().SetFixedStep(1.f / 60.f);
    Step(2);
    EXPECT_FALSE(strip->activeSelf());
}

// A booth's tap area under a booster button: the tap is the button's only.
TEST_F(MissionSeams, ATapOnAButtonOverTheRoadIsTheButtonsOnly) {
    ASSERT_TRUE(BootToMainScene());
    Datas().haveCompleteTutorial(true);
    Game::GameManager* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    Game::Toll* toll = gm->m_farms.at(0)->m_tollPosts.front().get();
    ASSERT_NE(toll, nullptr);
    Game::UI::BoosterButton* booster = BoosterButtonOf(BoosterType::Buldozer);
    ASSERT_NE(booster, nullptr);
    // The booth's tap area moved under the button, as a road drawn under
    // the interface puts it.
    const engine::Vec2 screen = CentreOf(booster->button.get());
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    engine::Transform& area = toll->m_nextStepButton->transform();
    area.SetPosition({world.x, world.y, area.position().z});
    Step();
    // Control: the same spot away from the button is the booth's.
    const float fever = toll->m_feverMeter;
    booster->button->gameObject()->SetActive(false);
    Tap(booster->button.get());
    EXPECT_GT(toll->m_feverMeter, fever) << "the moved tap area does not take taps there";
    booster->button->gameObject()->SetActive(true);
    Step();
    const float feverBefore = toll->m_feverMeter;
    Tap(booster->button.get());
    EXPECT_LE(toll->m_feverMeter, feverBefore) << "the road took a tap meant for the button";
}

// Every booster button says what it gives, from the configured durations,
// before the player taps it; the running timer takes its place meanwhile.
TEST_F(MissionSeams, BoosterButtonsSayWhatTheyGiveAndForHowLong) {
    ASSERT_TRUE(BootToMainScene());
    Datas().haveCompleteTutorial(true);
    Step(2);
    const auto& timers = ApplicationManager::config()->game.boosterTimer;
    ASSERT_EQ(timers.size(), 3u);
    struct Case {
        BoosterType type;
        std::string text;
    };
    auto duration = [](float s) {
        const long n = std::lround(s);
        return n % 60 == 0 ? std::to_string(n / 60) + " min" : std::to_string(n) + " s";
    };
    const Case cases[] = {
        {BoosterType::AlienInvasion, "Aliens pay · " + duration(timers[0])},
        {BoosterType::GoldenVehicle, "x2 income · " + duration(timers[1])},
        {BoosterType::Buldozer, "20 vehicles at once"},
    };
    for (const Case& c : cases) {
        Game::UI::BoosterButton* b = BoosterButtonOf(c.type);
        ASSERT_NE(b, nullptr);
        auto* caption = b->button->gameObject()->GetComponent<Game::UI::BoosterCaption>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->m_text->text(), c.text);
        EXPECT_TRUE(caption->m_text->gameObject()->activeInHierarchy()) << c.text;
    }
    Game::UI::BoosterButton* golden = BoosterButtonOf(BoosterType::GoldenVehicle);
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    Tap(golden->button.get());
    WatchVideo();
    ASSERT_TRUE(Datas().IsBoosterActive(BoosterType::GoldenVehicle));
    Step();
    auto* caption = golden->button->gameObject()->GetComponent<Game::UI::BoosterCaption>();
    EXPECT_FALSE(caption->m_text->gameObject()->activeInHierarchy()) << "the caption stays over the running timer";
}

// The stations tab: every station with the map's actions, and the map.
TEST_F(MissionSeams, TheStationsTabTravelsAndOpensTheMap) {
    ASSERT_TRUE(BootToMainScene());
    Datas().haveCompleteTutorial(true);
    Datas().level(12);
    Datas().UnlockFarm(1);
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    Game::UI::TabButton* tab = nullptr;
    for (auto* t : engine::GameObject::FindObjectsOfType<Game::UI::TabButton>())
        if (t->m_tabType == Game::UI::TabButton::Tab::Farms) tab = t;
    ASSERT_NE(tab, nullptr);
    Tap(tab->m_tabButton.get());
    Step();
    // The entries of the tab (the map's are in its closed panel).
    std::vector<Game::UI::MapFarm*> entries;
    for (auto* f : engine::GameObject::FindObjectsOfType<Game::UI::MapFarm>())
        if (f->gameObject()->activeInHierarchy()) entries.push_back(f);
    ASSERT_EQ(entries.size(), static_cast<size_t>(ApplicationManager::config()->GetMaxFarmCount()));
    Screenshot("stations_tab");
    const int32_t before = Datas().selectedFarm();
    const int32_t other = before == 0 ? 1 : 0;
    Game::UI::MapFarm* target = nullptr;
    for (auto* f : entries)
        if (f->m_farmIndex == other) target = f;
    ASSERT_NE(target, nullptr);
    Tap(target->m_button.get());
    StepSeconds(2.f);
    EXPECT_EQ(Datas().selectedFarm(), other);

    ASSERT_NE(Panel()->m_stationsMapButton.get(), nullptr);
    Tap(tab->m_tabButton.get());
    Step();
    Tap(Panel()->m_stationsMapButton.get());
    StepSeconds(0.5f);
    EXPECT_TRUE(ApplicationManager::isMapPanelOpen());
    // The run ends with the map still open, as a player's quit can: the map's
    // teardown must not reach an application already freed.
}

// A button that could only log a warning is not shown.
TEST_F(MissionSeams, TheRateButtonShowsOnlyWithAStorePage) {
    for (const bool withStore : {false, true}) {
        SCOPED_TRACE(withStore ? "with a store page" : "without a store page");
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
        if (withStore) settings.push_back("storePageUrl=http://127.0.0.1:9/store");
        ASSERT_TRUE(BootToMainScene());
        Tap(Panel()->m_settingsButton.get());
        StepSeconds(0.5f);
        auto* panel = engine::GameObject::FindObjectOfType<Game::UI::SettingsPanel>();
        ASSERT_NE(panel, nullptr);
        auto* rate = panel->gameObject()->GetComponentInChildren<Game::UI::RatingButton>(true);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->m_button->gameObject()->activeInHierarchy(), withStore);
        QuitProcess();
    }
}

}  // namespace
}  // namespace e2e

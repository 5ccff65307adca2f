// The main panel's rewarded offers played as a player plays them, every
// action a tap through the input layer on the real widget: a permanent
// booster, a limited booster offer, a VIP limousine, the strip offer and its
// extension, and a jackpot spin, each paid exactly once in the player data,
// the save file read back by `tollway save dump`, and events.jsonl. Videos
// skipped or failing pay nothing and leave every offer usable, and every
// upgrade row's video offer plays and pays. Screenshots of the booster
// timers, the limited offer, the VIP popup, the strip timer and the jackpot
// mid-spin stay in the data folder with TOLLWAY_E2E_KEEP=1.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "app/VeltraneRemoteData.h"
#include "core/BigInteger.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/Button.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "support/TestSupport.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterDisplay.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/JackpotPopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/PushButton.h"
#include "ui/Strip.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace e2e {
namespace {

using core::BigInteger;
using Game::ApplicationManager;
using Game::Boosters::BoosterType;
using Game::Scene::MainScene::UI::MainPanel;
using Game::Scene::MainScene::UI::Strip;
using Game::Scene::MainScene::UI::UpgradeButton;
using Game::UI::BoosterButton;
using Game::UI::MainSceneUIManager;
using Json = nlohmann::json;

Game::GameDatas& Datas() { return *ApplicationManager::datas(); }
const Game::GameConfig& Config() { return *ApplicationManager::config(); }
MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }
MainPanel* Panel() { return Ui() ? Ui()->GetPanel<MainPanel>() : nullptr; }

template <class T>
T* ActivePopup() {
    MainSceneUIManager* ui = Ui();
    return ui ? dynamic_cast<T*>(ui->GetActivePopup()) : nullptr;
}

AdsManagement::EditorAgentRewardedVideo* Video() {
    return engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>();
}

// A shown booster button: the permanent one of a type, or the limited offer on screen.
BoosterButton* BoosterButtonOf(BoosterType type, bool limited) {
    for (BoosterButton* b : engine::GameObject::FindObjectsOfType<BoosterButton>())
        if (b->m_limitedBonus == limited && (limited || b->upgradeType == type)) return b;
    return nullptr;
}

Strip* TheStrip() { return engine::GameObject::FindObjectOfType<Strip>(); }

bool Usable(const Game::UI::PushButton* b) { return b && b->gameObject()->activeInHierarchy() && b->interactable(); }

class RewardedOffers : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
    }

    // Game time passes in long frames while nothing but traffic happens.
    bool PlayUntil(const std::function<bool()>& cond, float maxSeconds) {
        engine::Engine::Get().SetFixedStep(0.2f);
        const bool met = StepUntil(cond, maxSeconds);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        return met;
    }

    // The editor agent's video comes up; the player taps `button` on it
    // ("CloseButton": watched to the end; "SkipButton": gave up).
    void EndVideo(const char* button) {
        ASSERT_TRUE(StepUntil([] { return Video() != nullptr; }, 2.f)) << "no rewarded video came up";
        StepSeconds(0.2f);
        engine::Transform* t = Video()->transform().Find(button);
        ASSERT_NE(t, nullptr) << button;
        Tap(t->gameObject()->GetComponent<engine::ui::Button>());
        StepSeconds(0.3f);
        EXPECT_EQ(Video(), nullptr);
    }
    void Watch() { EndVideo("CloseButton"); }
    void Skip() { EndVideo("SkipButton"); }

    // A tap on a world object (a vehicle) at its on-screen position.
    static void TapWorld(engine::Vec3 world) {
        const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Input::InjectPointerDown({p.x, p.y}, 0);
        Step();
        engine::Input::InjectPointerUp({p.x, p.y}, 0);
        Step();
    }

    std::vector<Json> Events() const {
        std::vector<Json> out;
        std::ifstream in(dataDir + "/events.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(Json::parse(line));
        return out;
    }
    // How often the analytics service heard `event`.
    int ServiceCount(const std::string& event) const {
        int n = 0;
        for (const Json& e : Events()) n += e["target"] == "service" && e["event"] == event;
        return n;
    }

    // The analytics service writes from its own thread, in real time: waits
    // (at most two seconds) until it has logged `event` `count` times.
    bool WaitForServiceEvent(const std::string& event, int count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (ServiceCount(event) < count) {
            if (std::chrono::steady_clock::now() >= end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ServiceCount(event) == count;
    }

    // The save file decoded by the executable's own dump command.
    Json SaveDump() const {
        const testsupport::RunResult dump = testsupport::RunTollway({"save", "dump", dataDir + "/product.sav"});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        Json doc = Json::parse(dump.out, nullptr, false);
        return doc.is_discarded() ? Json{} : doc["value"];
    }

    // Pending coins, earned by tapping the booth now and then.
    void EarnPending() {
        Game::GameManager* gm = Game::GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        PlayUntil([] { return Datas().pendingCoins() > BigInteger(0); }, 30.f);
        ASSERT_GT(Datas().pendingCoins(), BigInteger(0));
    }
};

TEST_F(RewardedOffers, EveryOfferPaysOnceAndAnEarlyCloseGivesNothing) {
    // The tuning fetched on an earlier start turns the jackpot on (its
    // built-in value keeps it off).
    engine::Paths::SetPersistentDataPath(dataDir);
    ASSERT_TRUE(Game::VeltraneRemoteData::WriteCache(
        R"({"ratebox": {"level_count": 3, "time_between_show": 100000, "time_before_show": 100000},)"
        R"( "defaultValues": {"jackpotMode": 1}})"));
    ASSERT_TRUE(BootToMainScene());
    ASSERT_EQ(Config().game.jackpotMode, 1);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    StepSeconds(0.5f);
    const std::vector<float>& boosterTimer = Config().game.boosterTimer;

    // ---- A permanent booster: golden vehicles for one full duration. ----
    {
        SCOPED_TRACE("permanent booster");
        BoosterButton* golden = BoosterButtonOf(BoosterType::GoldenVehicle, false);
        ASSERT_NE(golden, nullptr);
        ASSERT_TRUE(Usable(golden->button.get()));
        Tap(golden->button.get());
        EXPECT_FLOAT_EQ(Datas().BoosterRemainingTime(BoosterType::GoldenVehicle), 0);  // nothing before the video
        Watch();
        EXPECT_NEAR(Datas().BoosterRemainingTime(BoosterType::GoldenVehicle), boosterTimer[1], 0.6f);
        EXPECT_FALSE(Panel()->rewardedVideoStarted());
        StepSeconds(0.5f);
        Screenshot("booster_display_golden");
    }

    // ---- A video closed early pays nothing; the offer stays usable. ----
    {
        SCOPED_TRACE("early close");
        BoosterButton* aliens = BoosterButtonOf(BoosterType::AlienInvasion, false);
        ASSERT_NE(aliens, nullptr);
        const int shown = ServiceCount("rewarded_shown_bonus_alien");
        Tap(aliens->button.get());
        Skip();
        EXPECT_FLOAT_EQ(Datas().BoosterRemainingTime(BoosterType::AlienInvasion), 0);
        EXPECT_FALSE(Panel()->rewardedVideoStarted());
        EXPECT_FALSE(Ui()->m_processingPopup->gameObject()->activeSelf());
        EXPECT_EQ(ServiceCount("rewarded_shown_bonus_alien"), shown);
        for (BoosterType t : {BoosterType::AlienInvasion, BoosterType::GoldenVehicle, BoosterType::Buldozer})
            EXPECT_TRUE(Usable(BoosterButtonOf(t, false)->button.get()));
        // Asked again, it pays.
        Tap(aliens->button.get());
        Watch();
        EXPECT_NEAR(Datas().BoosterRemainingTime(BoosterType::AlienInvasion), boosterTimer[0], 0.6f);
        StepSeconds(0.3f);
        Screenshot("booster_displays_both");
    }

    // ---- The limited offer: shown after its first delay, taken, granted. ----
    BoosterType limitedType{};
    {
        SCOPED_TRACE("limited offer");
        ASSERT_TRUE(PlayUntil([] { return BoosterButtonOf(BoosterType::AlienInvasion, true) != nullptr; },
                              Config().game.delayFirstLimitedBooster + 5))
            << "no limited offer";
        BoosterButton* offer = BoosterButtonOf(BoosterType::AlienInvasion, true);
        limitedType = offer->upgradeType;
        StepSeconds(0.4f);
        Screenshot("limited_offer");
        const float before = Datas().BoosterRemainingTime(limitedType);
        Tap(offer->button.get());
        EXPECT_EQ(BoosterButtonOf(BoosterType::AlienInvasion, true), nullptr);  // the offer hid when taken
        Watch();
        if (limitedType == BoosterType::Buldozer) {
            EXPECT_TRUE(Game::GameManager::Instance()->m_buldozer);
        } else {
            const float after = Datas().BoosterRemainingTime(limitedType);
            // The running booster counted down while the video played.
            EXPECT_NEAR(after - before, boosterTimer[static_cast<size_t>(limitedType)], 2.f);
        }
        // The cycle goes on: the next offer comes after the delay between offers.
        EXPECT_TRUE(Game::GameManager::Instance()->m_limitedBoosterRoutine.Running());
    }

    // ---- A VIP limousine: tapped, video, popup, collect. ----
    {
        SCOPED_TRACE("vip");
        Game::Vehicle* vip = nullptr;
        ASSERT_TRUE(PlayUntil(
            [&] {
                for (Game::Vehicle* v : engine::GameObject::FindObjectsOfType<Game::Vehicle>())
                    if (v->m_vip && !v->m_hasPaid && v->transform().position().y < 4.f) vip = v;
                return vip != nullptr;
            },
            Config().game.timeBetweenVips + 40))
            << "no VIP vehicle came";
        StepSeconds(0.1f);
        const BigInteger coins = Datas().coins();
        TapWorld(vip->transform().position() + engine::Vec3{0, 0.8f, 0});  // the middle of its body
        ASSERT_TRUE(Panel()->rewardedVideoStarted()) << "the VIP tap asked for no video";
        Watch();
        auto* popup = ActivePopup<Game::UI::VipPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->m_coinGain, Game::Upgrade::GetOfflineEarning() * BigInteger(1200));
        StepSeconds(0.5f);
        Screenshot("vip_popup");
        const BigInteger gain = popup->m_coinGain;
        Tap(popup->m_collectCoinsButton.get());
        Tap(popup->m_collectCoinsButton.get());  // a second tap pays nothing more
        EXPECT_EQ(Datas().coins(), coins + gain);
        StepSeconds(0.4f);
        EXPECT_EQ(ActivePopup<Game::UI::VipPopup>(), nullptr);
    }

    // ---- The strip: 5 minutes of doubled money, then the 15-minute extension. ----
    {
        SCOPED_TRACE("strip");
        Strip* strip = TheStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(PlayUntil([&] { return Usable(strip->m_button.get()); }, Config().game.delayFirstStrip + 5));
        EXPECT_EQ(strip->m_button->text(), "for 5 min");
        Tap(strip->m_button.get());
        Skip();  // closed early: nothing, and the offer is back
        EXPECT_FLOAT_EQ(Datas().moneyMultiplierRemainingTime(), 0);
        EXPECT_TRUE(Usable(strip->m_button.get()));
        Tap(strip->m_button.get());
        Watch();
        EXPECT_NEAR(Datas().moneyMultiplierRemainingTime(), 300, 0.6f);
        EXPECT_FALSE(strip->m_button->gameObject()->activeSelf());
        StepSeconds(0.3f);
        EXPECT_TRUE(strip->m_display->activeSelf());
        Screenshot("strip_timer");
        ASSERT_TRUE(PlayUntil([&] { return Usable(strip->m_button.get()); }, Config().game.delayBetweenStrips + 5));
        EXPECT_EQ(strip->m_button->text(), "add 15 min");
        const float left = Datas().moneyMultiplierRemainingTime();
        Tap(strip->m_button.get());
        Watch();
        EXPECT_NEAR(Datas().moneyMultiplierRemainingTime(), left + 900, 2.f);  // it ran on during the video
        EXPECT_TRUE(Datas().moneyMultiplierExtended());
        StepSeconds(0.3f);
        Screenshot("strip_extended");
        PlayUntil([] { return false; }, 3);
        EXPECT_FALSE(strip->m_button->gameObject()->activeSelf()) << "a second extension was offered";
    }

    // ---- A jackpot spin: the VIP's coins filled the gauge. ----
    BigInteger jackpotPrize;
    {
        SCOPED_TRACE("jackpot");
        EarnPending();
        ASSERT_GE(Datas().jackpotProgress(), 1.f) << "the collected coins did not fill the jackpot gauge";
        Tap(Panel()->m_collectButton.get());
        StepSeconds(0.5f);
        auto* collect = ActivePopup<Game::UI::CollectPopupJackpot1>();
        ASSERT_NE(collect, nullptr) << "active popup: "
                                    << (Ui()->GetActivePopup() ? Ui()->GetActivePopup()->gameObject()->name() : "none");
        ASSERT_TRUE(collect->m_jackpotButton->gameObject()->activeSelf());
        const BigInteger pending = collect->m_coinGain;
        const BigInteger coins = Datas().coins();
        Tap(collect->m_jackpotButton.get());
        Watch();
        EXPECT_EQ(Datas().coins(), coins);  // the video itself pays nothing
        auto* jackpot = ActivePopup<Game::UI::JackpotPopup>();
        ASSERT_NE(jackpot, nullptr) << "the jackpot video opened no jackpot popup";
        EXPECT_EQ(jackpot->m_coinGain, pending);
        StepSeconds(1.6f);
        Screenshot("jackpot_mid_spin");
        EXPECT_FALSE(jackpot->readyToCollect());
        ASSERT_TRUE(StepUntil([&] { return jackpot->readyToCollect(); }, jackpot->m_jackpotAnimDuration + 2));
        StepSeconds(1.2f);
        Screenshot("jackpot_prize");
        const int32_t multiplier = jackpot->jackpotGain().multiplier;
        EXPECT_GE(multiplier, 2);
        jackpotPrize = pending * BigInteger(multiplier);
        const BigInteger pendingNow = Datas().pendingCoins();
        Tap(jackpot->m_collectButton.get());
        EXPECT_EQ(Datas().coins(), coins + jackpotPrize);
        EXPECT_EQ(Datas().pendingCoins(), pendingNow - pending);  // coins earned during the spin stay pending
        EXPECT_FLOAT_EQ(Datas().jackpotProgress(), 0);
        StepSeconds(0.5f);
        EXPECT_EQ(ActivePopup<Game::UI::JackpotPopup>(), nullptr);
    }

    // ---- Each video paid once, in events.jsonl and in the save. ----
    const std::string limitedPlacement = limitedType == BoosterType::AlienInvasion   ? "bonus_alien"
                                         : limitedType == BoosterType::GoldenVehicle ? "bonus_gold_cars"
                                                                                     : "bonus_buldozer";
    std::map<std::string, int> expected = {
        {"bonus_gold_cars", 1}, {"bonus_alien", 1},   {"bonus_buldozer", 0}, {"limo", 1},
        {"stripe_5_5min", 1},   {"stripe_15_min", 1}, {"jackpot", 1}};
    expected[limitedPlacement] += 1;
    for (const auto& [placement, n] : expected) {
        if (n > 0) WaitForServiceEvent("rewarded_shown_" + placement, n);
        EXPECT_EQ(ServiceCount("rewarded_shown_" + placement), n) << placement;
    }
    const std::string displayEvent = limitedPlacement == "bonus_alien"       ? "alien_display"
                                     : limitedPlacement == "bonus_gold_cars" ? "gold_cars_display"
                                                                             : "bulldozer_display";
    WaitForServiceEvent(displayEvent, 1);
    EXPECT_GE(ServiceCount(displayEvent), 1);

    const BigInteger coins = Datas().coins();
    const float stripLeft = Datas().moneyMultiplierRemainingTime();
    const uint32_t rewarded = Datas().lifetimeRewardedShown();
    EXPECT_EQ(rewarded, 7u);
    QuitProcess();
    const Json save = SaveDump();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["coins"], coins.ToString());
    EXPECT_EQ(save["lifetimeRewardedShown"], rewarded);
    EXPECT_EQ(save["jackpotProgress"], 0.0);
    EXPECT_EQ(save["moneyMultiplierExtended"], true);
    EXPECT_NEAR(save["moneyMultiplierRemainingTime"].get<float>(), stripLeft, 1.f);

    // ---- After a restart the extended doubling runs on, and no new offer comes before it ends. ----
    ASSERT_TRUE(BootToMainScene());
    EXPECT_TRUE(Datas().moneyMultiplierExtended());
    Strip* strip = TheStrip();
    ASSERT_NE(strip, nullptr);
    StepSeconds(0.3f);
    EXPECT_TRUE(strip->m_display->activeSelf());
    EXPECT_FALSE(strip->m_button->gameObject()->activeSelf());
}

TEST_F(RewardedOffers, EveryUpgradeRowPlaysItsVideoOfferAndPays) {
    ASSERT_TRUE(BootToMainScene());
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    StepSeconds(0.3f);
    const int32_t farm = Datas().selectedFarm();
    std::vector<UpgradeButton*> rows = engine::GameObject::FindObjectsOfType<UpgradeButton>();
    ASSERT_EQ(rows.size(), 5u);
    for (UpgradeButton* row : rows) {
        SCOPED_TRACE(std::string(Game::UpgradeTypeName(row->m_upgradeType)));
        // The row turned into a video offer, as after a run of paid upgrades.
        row->m_RVmode = row->m_RVReady = true;
        row->UpdateState();
        const int32_t level = Datas().GetUpgradeLevel(farm, row->m_upgradeType);
        const BigInteger coins = Datas().coins();
        ASSERT_TRUE(Usable(row->m_upgradeButton.get()));
        // Closed early: no level, and the offer is still there to take.
        Tap(row->m_upgradeButton.get());
        Skip();
        EXPECT_EQ(Datas().GetUpgradeLevel(farm, row->m_upgradeType), level);
        EXPECT_TRUE(row->m_RVReady);
        EXPECT_TRUE(Usable(row->m_upgradeButton.get()));
        Tap(row->m_upgradeButton.get());
        Watch();
        EXPECT_EQ(Datas().GetUpgradeLevel(farm, row->m_upgradeType), level + 1);
        EXPECT_EQ(Datas().coins(), coins);
        EXPECT_FALSE(row->m_RVReady);
        EXPECT_FALSE(Panel()->rewardedVideoStarted());
        const std::string event = "rewarded_shown_" + std::string(Game::UpgradeTypeName(row->m_upgradeType));
        EXPECT_TRUE(WaitForServiceEvent(event, 1)) << event;
    }
}

TEST_F(RewardedOffers, FailingVideosGiveNothingAndLeaveEveryOfferUsable) {
    settings.push_back("adAgent=mediation");
    settings.push_back("adSimShowFailRate=1");
    settings.push_back("adSimFillRate=1");
    ASSERT_TRUE(BootToMainScene());
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    StepSeconds(0.3f);
    Game::GameManager* gm = Game::GameManager::Instance();
    for (BoosterType t : {BoosterType::AlienInvasion, BoosterType::GoldenVehicle, BoosterType::Buldozer}) {
        SCOPED_TRACE(static_cast<int>(t));
        StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f);
        BoosterButton* b = BoosterButtonOf(t, false);
        ASSERT_TRUE(Usable(b->button.get()));
        Tap(b->button.get());
        StepUntil([] { return !Panel()->rewardedVideoStarted(); }, 5.f);
        EXPECT_FALSE(Panel()->rewardedVideoStarted());
        EXPECT_FALSE(Ui()->m_processingPopup->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(Datas().BoosterRemainingTime(t), 0);
        EXPECT_FALSE(gm->m_buldozer);
        // A failed booster video restarts the limited offer's wait.
        EXPECT_TRUE(gm->m_limitedBoosterRoutine.Running());
    }
    StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f);
    UpgradeButton* row = engine::GameObject::FindObjectsOfType<UpgradeButton>().front();
    row->m_RVmode = row->m_RVReady = true;
    row->UpdateState();
    const int32_t level = Datas().GetUpgradeLevel(Datas().selectedFarm(), row->m_upgradeType);
    Tap(row->m_upgradeButton.get());
    StepUntil([] { return !Panel()->rewardedVideoStarted(); }, 5.f);
    EXPECT_EQ(Datas().GetUpgradeLevel(Datas().selectedFarm(), row->m_upgradeType), level);
    StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f);
    EXPECT_TRUE(Usable(row->m_upgradeButton.get()));
    EXPECT_EQ(Datas().lifetimeRewardedShown(), 0u);
    for (const Json& e : Events()) EXPECT_NE(e["event"].get<std::string>().rfind("rewarded_shown_", 0), 0u) << e.dump();
}

}  // namespace
}  // namespace e2e

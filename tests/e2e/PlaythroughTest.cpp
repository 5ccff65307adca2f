// A scripted session of the real game, every action a tap through the input
// layer at the on-screen position of the real widget: vehicles earn pending
// coins, a plain collect, a collect tripled by the editor agent's rewarded
// video, an interstitial only once enough collects were made and the pacing
// delays ran out, an upgrade bought, an upgrade button held to buy again and
// again, the back key's leave confirmation, then quit and a start two hours
// later that offers two hours of income. Each step leaves a screenshot in the
// data folder (TOLLWAY_E2E_KEEP=1 keeps it).
#include <algorithm>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "core/BigInteger.h"
#include "data/GameDatas.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Button.h"
#include "engine/net/Clock.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "ui/CollectPopup.h"
#include "ui/LeaveGamePopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/PushButton.h"
#include "ui/UpgradeButton.h"

namespace e2e {
namespace {

using core::BigInteger;
using Game::ApplicationManager;
using Game::UpgradeType;
using Game::Scene::MainScene::UI::MainPanel;
using Game::Scene::MainScene::UI::UpgradeButton;
using Game::UI::CollectPopup;
using Game::UI::MainSceneUIManager;
using Game::UI::OfflineEarningPopup;

Game::GameDatas& Datas() { return *ApplicationManager::datas(); }

MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }

MainPanel* Panel() {
    MainSceneUIManager* ui = Ui();
    return ui ? ui->GetPanel<MainPanel>() : nullptr;
}

template <class T>
T* ActivePopup() {
    MainSceneUIManager* ui = Ui();
    return ui ? dynamic_cast<T*>(ui->GetActivePopup()) : nullptr;
}

UpgradeButton* UpgradeButtonFor(UpgradeType type) {
    for (UpgradeButton* b : engine::GameObject::FindObjectsOfType<UpgradeButton>())
        if (b->m_upgradeType == type) return b;
    return nullptr;
}

// A button on one of the editor agent's full-screen ads, by name.
const engine::Component* AdButton(engine::Component* ad, std::string_view name) {
    engine::Transform* t = ad ? ad->transform().Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
}

class Playthrough : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        // The editor agent answers at once; the pacing values stay the shipped ones.
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
    }

    // Waits for pending coins (tapping the booth now and then, as a player
    // does), opens the collect popup with a tap on the collect button.
    CollectPopup* OpenCollectPopup() {
        Game::Toll* toll = FirstToll();
        EXPECT_NE(toll, nullptr);
        if (!toll) return nullptr;
        // Longer frames while the traffic runs; normal ones for the taps on
        // the interface.
        engine::Engine::Get().SetFixedStep(0.1f);
        const bool earned = StepUntil(
            [&] {
                if (engine::Time::frameCount() % 5 == 0) Tap(toll->m_nextStepButton.get());
                return Datas().pendingCoins() > BigInteger(0);
            },
            30.f);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        EXPECT_TRUE(earned) << "no vehicle paid within 30 s";
        Step();  // the collect button follows the pending coins
        Tap(Panel()->m_collectButton.get());
        StepUntil([] { return ActivePopup<CollectPopup>() != nullptr; }, 1.f);
        CollectPopup* popup = ActivePopup<CollectPopup>();
        EXPECT_NE(popup, nullptr) << "the collect button opened no collect popup";
        if (popup) StepSeconds(0.5f);  // opening animation
        return popup;
    }

    // A plain collect; returns whether an interstitial came up after it.
    bool PlainCollect(const std::string& shot = {}) {
        CollectPopup* popup = OpenCollectPopup();
        if (!popup) return false;
        const BigInteger gain = popup->m_coinGain;
        const BigInteger coins = Datas().coins();
        const uint32_t collects = Datas().lifetimeCollect();
        if (!shot.empty()) Screenshot(shot);
        Tap(popup->m_collectCoinsButton.get());
        EXPECT_EQ(Datas().coins(), coins + gain);
        EXPECT_EQ(Datas().lifetimeCollect(), collects + 1);
        StepSeconds(0.5f);
        EXPECT_EQ(ActivePopup<CollectPopup>(), nullptr);
        const bool interstitial =
            engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentInterstitial>() != nullptr;
        DismissRatingDialog();
        return interstitial;
    }

    // A collect that shows no interstitial may ask for a rating instead;
    // the player answers "Later".
    void DismissRatingDialog() {
        engine::GameObject* dialog = engine::GameObject::Find("RatingDialog");
        if (!dialog) return;
        if (!ratingShot) Screenshot("rating_dialog");
        ratingShot = true;
        engine::Transform* later = dialog->transform().Find("Card/LaterButton");
        ASSERT_NE(later, nullptr);
        Tap(later->gameObject()->GetComponent<Game::UI::PushButton>());
        StepSeconds(0.2f);
        EXPECT_EQ(engine::GameObject::Find("RatingDialog"), nullptr);
    }
    bool ratingShot = false;

    // The player closes an interstitial that is up.
    void CloseInterstitial() {
        auto* ad = engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentInterstitial>();
        if (!ad) return;
        const engine::Component* close = AdButton(ad, "CloseAdButton");
        ASSERT_NE(close, nullptr);
        Tap(close);
        StepSeconds(0.5f);
        EXPECT_EQ(engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentInterstitial>(), nullptr);
    }

    static Game::Toll* FirstToll() {
        Game::GameManager* gm = Game::GameManager::Instance();
        if (!gm) return nullptr;
        auto* farm = gm->m_farms.at(static_cast<size_t>(Datas().selectedFarm())).get();
        return farm && !farm->m_tollPosts.empty() ? farm->m_tollPosts.front().get() : nullptr;
    }
};

TEST_F(Playthrough, EarnCollectWatchUpgradeQuitAndComeBack) {
    ASSERT_TRUE(BootToMainScene());
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Datas().coins(), BigInteger(0));
    Screenshot("01_start");

    // ---- Vehicles earn; a plain collect moves the pending coins to coins. ----
    {
        SCOPED_TRACE("plain collect");
        EXPECT_FALSE(PlainCollect("02_collect_popup"));
        EXPECT_GT(Datas().coins(), BigInteger(0));
        Screenshot("03_collected");
    }

    // ---- Tripled through the editor agent's rewarded video. ----
    {
        SCOPED_TRACE("tripled collect");
        ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
        CollectPopup* popup = OpenCollectPopup();
        ASSERT_NE(popup, nullptr);
        const BigInteger gain = popup->m_coinGain;
        const BigInteger coins = Datas().coins();
        const uint32_t collects = Datas().lifetimeCollect();
        Tap(popup->m_collectCoinsRewardButton.get());
        ASSERT_TRUE(StepUntil(
            [] { return engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>() != nullptr; },
            2.f));
        auto* video = engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>();
        StepSeconds(0.3f);
        Screenshot("04_rewarded_video");
        EXPECT_EQ(Datas().coins(), coins);  // nothing before the video is watched
        const engine::Component* watched = AdButton(video, "CloseButton");
        ASSERT_NE(watched, nullptr);
        Tap(watched);
        StepSeconds(0.5f);
        EXPECT_EQ(engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>(), nullptr);
        EXPECT_EQ(Datas().coins(), coins + gain * BigInteger(3));
        EXPECT_EQ(Datas().lifetimeCollect(), collects);  // a tripled collect is not counted
        EXPECT_EQ(ActivePopup<CollectPopup>(), nullptr);
        Screenshot("05_tripled");
    }

    // ---- Interstitials: only after more than the configured collects, and
    // not within the pacing delay after a rewarded video. ----
    const Game::AdsSettings& pacing = ApplicationManager::config()->ads;
    {
        SCOPED_TRACE("interstitial pacing");
        const double videoAt = engine::Time::realtimeSinceStartup();
        // Collects 2 .. lifetimeCollectBeforeInterstitial + 1 show none (the
        // count before the collect is not above the threshold yet); the next
        // one would, but the rewarded video was too recent.
        while (static_cast<int64_t>(Datas().lifetimeCollect()) <= pacing.lifetimeCollectBeforeInterstitial) {
            EXPECT_FALSE(PlainCollect()) << "after " << Datas().lifetimeCollect() << " collects";
        }
        ASSERT_LT(engine::Time::realtimeSinceStartup() - videoAt, pacing.delayBetweenInterstitials);
        EXPECT_FALSE(PlainCollect()) << "interstitial within the delay after a rewarded video";

        // Past the delay (and past the first-interstitial delay since start).
        const double wait = std::max<double>(pacing.delayBetweenInterstitials, pacing.delayFirstInterstitial) -
                            (engine::Time::realtimeSinceStartup() - videoAt) + 1.0;
        // Nothing happens meanwhile but traffic: longer frames keep the wait short.
        engine::Engine::Get().SetFixedStep(0.25f);
        StepSeconds(static_cast<float>(wait));
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        ASSERT_TRUE(PlainCollect());
        StepSeconds(0.3f);
        Screenshot("06_interstitial");
        CloseInterstitial();
        // The next collect comes too soon after that interstitial.
        EXPECT_FALSE(PlainCollect());
    }

    // ---- An upgrade bought with a tap. ----
    const int32_t farm = Datas().selectedFarm();
    {
        SCOPED_TRACE("upgrade");
        UpgradeButton* tier = UpgradeButtonFor(UpgradeType::TollTier);
        ASSERT_NE(tier, nullptr);
        const int32_t level = Datas().GetUpgradeLevel(farm, UpgradeType::TollTier);
        const BigInteger cost = ApplicationManager::config()->GetUpgradeCost(UpgradeType::TollTier, level + 1, farm);
        ASSERT_GE(Datas().coins(), cost) << "the session did not earn the first upgrade";
        const BigInteger coins = Datas().coins();
        Tap(tier->m_upgradeButton.get());
        EXPECT_EQ(Datas().GetUpgradeLevel(farm, UpgradeType::TollTier), level + 1);
        EXPECT_EQ(Datas().coins(), coins - cost);
        StepSeconds(0.3f);
        Screenshot("07_upgraded");
    }

    // ---- Holding an upgrade button buys repeatedly. ----
    {
        SCOPED_TRACE("hold to repeat");
        UpgradeButton* spawn = UpgradeButtonFor(UpgradeType::SpawnRate);
        ASSERT_NE(spawn, nullptr);
        // Earn enough for a run of purchases by playing on.
        const int32_t level = Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate);
        BigInteger needed;
        for (int32_t l = level + 1; l <= level + 4; ++l)
            needed += ApplicationManager::config()->GetUpgradeCost(UpgradeType::SpawnRate, l, farm);
        engine::Engine::Get().SetFixedStep(0.25f);
        StepUntil([&] { return Datas().coins() + Datas().pendingCoins() >= needed; }, 600.f);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        PlainCollect();
        CloseInterstitial();
        ASSERT_GE(Datas().coins(), needed);
        Press(spawn->m_upgradeButton.get());
        StepSeconds(2.5f);
        Screenshot("08_holding");
        Release(spawn->m_upgradeButton.get());
        const int32_t bought = Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate) - level;
        EXPECT_GE(bought, 3) << "holding bought only " << bought;
        // Released: no more purchases.
        const int32_t after = Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate);
        StepSeconds(1.f);
        EXPECT_EQ(Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate), after);
    }

    // ---- The back key asks to leave; accepting ends the game. ----
    {
        SCOPED_TRACE("leave");
        int minimised = 0;
        engine::Application::minimizeHook = [&] { ++minimised; };
        engine::Input::InjectKey(SDLK_ESCAPE, true);
        Step();
        engine::Input::InjectKey(SDLK_ESCAPE, false);
        StepSeconds(0.5f);
        auto* leave = ActivePopup<Game::UI::LeaveGamePopup>();
        ASSERT_NE(leave, nullptr);
        Screenshot("09_leave");
        Tap(leave->m_acceptButton.get());
        engine::Application::minimizeHook = nullptr;
        EXPECT_EQ(minimised, 0);
        EXPECT_TRUE(engine::Engine::Get().quitRequested());
    }

    // ---- Quit; start again two hours later. ----
    const BigInteger coinsAtQuit = Datas().coins();
    const int32_t spawnLevel = Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate);
    const int32_t tierLevel = Datas().GetUpgradeLevel(farm, UpgradeType::TollTier);
    QuitProcess();
    engine::Engine::Get().ClearQuitRequest();
    engine::Clock::AdvanceForTests(2 * 3600);
    ASSERT_TRUE(BootToMainScene());
    // Progress came back from the save file.
    EXPECT_EQ(Datas().GetUpgradeLevel(farm, UpgradeType::SpawnRate), spawnLevel);
    EXPECT_EQ(Datas().GetUpgradeLevel(farm, UpgradeType::TollTier), tierLevel);
    EXPECT_EQ(Datas().coins(), coinsAtQuit);
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 7200);
    ASSERT_TRUE(StepUntil([] { return ActivePopup<OfflineEarningPopup>() != nullptr; }, 2.f));
    OfflineEarningPopup* offline = ActivePopup<OfflineEarningPopup>();
    const BigInteger perSecond = Game::Upgrade::GetOfflineEarning();
    ASSERT_GT(perSecond, BigInteger(0));
    EXPECT_EQ(offline->m_coinGain, perSecond * BigInteger(7200));
    StepSeconds(0.5f);
    Screenshot("10_offline_earnings");
    Tap(offline->m_collectCoinsButton.get());
    EXPECT_EQ(Datas().coins(), coinsAtQuit + perSecond * BigInteger(7200));
    StepSeconds(0.5f);
    EXPECT_EQ(ActivePopup<OfflineEarningPopup>(), nullptr);
    if (std::getenv("E2E_DEBUG"))
        std::printf("frames: %llu\n", static_cast<unsigned long long>(engine::Time::frameCount()));
}

}  // namespace
}  // namespace e2e

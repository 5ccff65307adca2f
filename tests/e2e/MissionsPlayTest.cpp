// Pack 1 played through the real interface, every action a tap through the
// input layer: vehicles pay, collects, an upgrade bought, levels reached; the
// notice of each completion and the badge counting the rewards; the missions
// popup opened from the mission button, each mission claimed, the pack reward
// collected three times through the editor agent's rewarded video; pack 2
// begins, and after a quit and a restart its progress is still there.
// Screenshots of the pack panel, the notice, the badge and the popup are left
// in the data folder (TOLLWAY_E2E_KEEP=1 keeps them).
#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include "GameRun.h"
#include "ads/EditorAgentInterstitial.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "core/BigInteger.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/Button.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "missions/MissionsContent.h"
#include "ui/CollectPopup.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/PushButton.h"
#include "ui/RatingPopup.h"
#include "ui/UIMissionBadge.h"
#include "ui/UIMissionNotification.h"
#include "ui/UIMissionsPack.h"
#include "ui/UIMissionsPopup.h"
#include "ui/UpgradeButton.h"
#include "ui/VipPopup.h"

namespace e2e {
namespace {

using core::BigInteger;
using Game::ApplicationManager;
using Game::UpgradeType;
using Game::Missions::CurrentMissionPack;
using Game::Scene::MainScene::UI::MainPanel;
using Game::UI::MainSceneUIManager;

Game::GameDatas& Datas() { return *ApplicationManager::datas(); }
MainSceneUIManager* Ui() { return engine::GameObject::FindObjectOfType<MainSceneUIManager>(); }
MainPanel* Panel() { return Ui() ? Ui()->GetPanel<MainPanel>() : nullptr; }
CurrentMissionPack* Pack() { return Game::Missions::MissionsContent::sharedCurrentPack(); }

template <class T>
T* ActivePopup() {
    MainSceneUIManager* ui = Ui();
    return ui ? dynamic_cast<T*>(ui->GetActivePopup()) : nullptr;
}

const engine::Component* AdButton(engine::Component* ad, std::string_view name) {
    engine::Transform* t = ad ? ad->transform().Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
}

class MissionsPlay : public GameRun {
protected:
    void SetUp() override {
        GameRun::SetUp();
        settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
    }

    static Game::Toll* FirstToll() {
        Game::GameManager* gm = Game::GameManager::Instance();
        if (!gm) return nullptr;
        auto* farm = gm->m_farms.at(static_cast<size_t>(Datas().selectedFarm())).get();
        return farm && !farm->m_tollPosts.empty() ? farm->m_tollPosts.front().get() : nullptr;
    }

    // Whatever comes up after a collect (an interstitial, the rating
    // question) is dismissed as a player would.
    void DismissInterruptions() {
        // A VIP limousine tapped on its way to the booth offers its video:
        // watched to the end, it pays the VIP.
        if (auto* video = engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>()) {
            if (const engine::Component* close = AdButton(video, "CloseButton")) Tap(close);
            StepSeconds(0.5f);
        }
        if (auto* vip = engine::GameObject::FindObjectOfType<Game::UI::VipPopup>(); vip && vip->isOpen()) {
            Tap(vip->m_collectCoinsButton.get());
            StepSeconds(0.5f);
        }
        if (auto* ad = engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentInterstitial>()) {
            if (const engine::Component* close = AdButton(ad, "CloseAdButton")) Tap(close);
            StepSeconds(0.5f);
        }
        // The rating prompt's dialog: "not really", then "later".
        if (auto* rating = ActivePopup<Game::UI::RatingPopup>()) {
            for (Game::UI::PushButton* b : {rating->m_noLikeButton.get(), rating->m_noRateButton.get()}) {
                if (b && b->gameObject()->activeInHierarchy()) Tap(b);
                StepSeconds(0.3f);
            }
        }
    }

    // Plays for a while: tapping the booth, watching for the notice and the
    // badge (a screenshot of each, the first time).
    void Play(float seconds) {
        DismissInterruptions();
        Game::Toll* toll = FirstToll();
        ASSERT_NE(toll, nullptr);
        engine::Engine::Get().SetFixedStep(0.1f);
        StepUntil(
            [&] {
                if (engine::Time::frameCount() % 4 == 0) Tap(toll->m_nextStepButton.get());
                Watch();
                return false;
            },
            seconds);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
    }

    void Watch() {
        auto* packPanel = engine::GameObject::FindObjectOfType<Game::UI::UIMissionsPack>();
        if (packPanel && packPanel->isIn() && !packPanel->missions().empty() && !packShot &&
            packPanel->missions().front()->isShown()) {
            engine::Engine::Get().SetFixedStep(1.f / 60.f);
            StepSeconds(0.5f);
            Screenshot("missions_pack_panel");
            packShot = true;
            // It hides itself again.
            EXPECT_TRUE(StepUntil([&] { return !packPanel->isIn(); }, 8.f));
            engine::Engine::Get().SetFixedStep(0.1f);
        }
        auto* notice = engine::GameObject::FindObjectOfType<Game::UI::UIMissionNotification>();
        if (notice && notice->currentNotif()) {
            ++noticeFrames;
            if (!noticeShot && noticeFrames > 4) {
                engine::Engine::Get().SetFixedStep(1.f / 60.f);
                StepSeconds(0.3f);
                Screenshot("missions_notification");
                noticeShot = true;
                engine::Engine::Get().SetFixedStep(0.1f);
            }
        }
        auto* badge = engine::GameObject::FindObjectOfType<Game::UI::UIMissionBadge>();
        if (badge && badge->count() > 0 && badge->m_graphics && badge->m_graphics->activeSelf()) sawBadge = true;
    }

    void Collect() {
        DismissInterruptions();
        if (Datas().pendingCoins() <= BigInteger(0)) return;
        Step();
        Tap(Panel()->m_collectButton.get());
        StepUntil([] { return ActivePopup<Game::UI::CollectPopup>() != nullptr; }, 1.f);
        auto* popup = ActivePopup<Game::UI::CollectPopup>();
        ASSERT_NE(popup, nullptr);
        StepSeconds(0.4f);
        Tap(popup->m_collectCoinsButton.get());
        StepSeconds(1.f);
        DismissInterruptions();
    }

    bool TryUpgrade(UpgradeType type) {
        for (auto* b : engine::GameObject::FindObjectsOfType<Game::Scene::MainScene::UI::UpgradeButton>()) {
            if (b->m_upgradeType != type) continue;
            const int32_t farm = Datas().selectedFarm();
            const int32_t level = Datas().GetUpgradeLevel(farm, type);
            const BigInteger cost = ApplicationManager::config()->GetUpgradeCost(type, level + 1, farm);
            if (Datas().coins() < cost) return false;
            Tap(b->m_upgradeButton.get());
            StepSeconds(0.2f);
            return Datas().GetUpgradeLevel(farm, type) == level + 1;
        }
        return false;
    }

    static bool AllCompleted() {
        CurrentMissionPack* pack = Pack();
        if (!pack) return false;
        for (int i = 0; i < 3; ++i)
            if (!(*pack)[i] || !(*pack)[i]->completed()) return false;
        return true;
    }

    int noticeFrames = 0;
    bool noticeShot = false;
    bool packShot = false;
    bool sawBadge = false;
};

TEST_F(MissionsPlay, PackOnePlayedClaimedAndKeptAcrossARestart) {
    ASSERT_TRUE(BootToMainScene());
    ASSERT_NE(Pack(), nullptr);
    ASSERT_TRUE(Pack()->active());
    EXPECT_EQ(Pack()->packNumber(), 0);

    // The pack panel waits while the tutorial shows its hints.
    auto* packPanel = engine::GameObject::FindObjectOfType<Game::UI::UIMissionsPack>();
    ASSERT_NE(packPanel, nullptr);
    StepSeconds(1.f);
    EXPECT_FALSE(packPanel->isIn());

    // ---- Pack 1 by playing: vehicles, collects, the booth upgrade, levels. ----
    for (int round = 0; round < 60 && !AllCompleted(); ++round) {
        Play(4.f);
        Collect();
        // Spends as a player does: the booth first, then whatever else is affordable.
        TryUpgrade(UpgradeType::TollTier);
        for (UpgradeType t : {UpgradeType::SpawnRate, UpgradeType::CashRate, UpgradeType::UnlockedVehicle})
            TryUpgrade(t);
    }
    ASSERT_TRUE(AllCompleted()) << "pack 1 not completed by playing; level " << Datas().level();
    Play(0.5f);
    EXPECT_TRUE(noticeShot) << "no completion notice seen";
    EXPECT_TRUE(packShot) << "the pack panel never slid in";
    EXPECT_TRUE(sawBadge);
    auto* badge = engine::GameObject::FindObjectOfType<Game::UI::UIMissionBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count(), 3);
    EXPECT_TRUE(Panel()->m_missionButton->isBouncing());
    StepUntil([&] { return !packPanel->isIn(); }, 8.f);
    StepSeconds(0.5f);
    Screenshot("missions_badge");

    // ---- The popup from the mission button; each mission claimed. ----
    DismissInterruptions();
    Tap(Panel()->m_missionButton.get());
    ASSERT_TRUE(StepUntil([] { return ActivePopup<Game::UI::UIMissionsPopup>() != nullptr; }, 1.f));
    auto* popup = ActivePopup<Game::UI::UIMissionsPopup>();
    ASSERT_EQ(popup->missions().size(), 3u);
    ASSERT_TRUE(StepUntil([&] { return !popup->revealing(); }, 3.f));
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());  // missions not claimed yet
    Screenshot("missions_popup_completed");
    for (int i = 0; i < 3; ++i) {
        Game::Missions::Mission* m = (*Pack())[i];
        const Game::UI::UIGameMission* widget = nullptr;
        for (const auto& w : popup->missions())
            if (w->mission() == m) widget = w.get();
        ASSERT_NE(widget, nullptr);
        const BigInteger coins = Datas().coins();
        Tap(widget->m_claimButton.get());
        StepSeconds(0.2f);
        EXPECT_TRUE(m->claimed());
        EXPECT_EQ(Datas().coins(), coins + m->coinGain());
        // The button is gone: a second tap pays nothing.
        Tap(widget->m_claimButton.get());
        EXPECT_EQ(Datas().coins(), coins + m->coinGain());
    }
    EXPECT_EQ(badge->count(), 1);  // the pack reward waits
    EXPECT_TRUE(popup->m_collectCoinsButton->isInteractable());
    EXPECT_TRUE(popup->m_collectCoinsRewardButton->isInteractable());
    Screenshot("missions_popup_claimed");

    // ---- The pack reward, three times after the video. ----
    ASSERT_TRUE(StepUntil([] { return ApplicationManager::canWatchRewardedVideo(); }, 5.f));
    const BigInteger packGain = Pack()->coinGain();
    ASSERT_GT(packGain, BigInteger(0));
    const BigInteger before = Datas().coins();
    Tap(popup->m_collectCoinsRewardButton.get());
    ASSERT_TRUE(StepUntil(
        [] { return engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>() != nullptr; },
        2.f));
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());  // one video at a time, no plain collect meanwhile
    auto* video = engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>();
    StepSeconds(0.3f);
    EXPECT_EQ(Datas().coins(), before);
    Tap(AdButton(video, "CloseButton"));
    StepSeconds(0.5f);
    EXPECT_EQ(Datas().coins(), before + packGain * BigInteger(3));
    EXPECT_EQ(Pack()->packNumber(), 1);
    EXPECT_EQ(Datas().currentMissionPackNumber(), 1);
    ASSERT_TRUE(StepUntil([&] { return !popup->revealing(); }, 3.f));
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());
    EXPECT_EQ(popup->m_headerText->text(), "Mission 2");
    Screenshot("missions_popup_pack2");
    Tap(popup->m_closeButton.get());
    StepSeconds(0.4f);
    EXPECT_EQ(ActivePopup<Game::UI::UIMissionsPopup>(), nullptr);

    // ---- Some progress on pack 2, then quit and start again. ----
    for (int round = 0; round < 3; ++round) {
        Play(5.f);
        Collect();
    }
    float values[3], best[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = Datas().GetMissionValue(i);
        best[i] = (*Pack())[i]->savedValue();
        EXPECT_EQ(values[i], best[i]) << "mission " << i;
    }
    EXPECT_GT(values[0], 0.f) << "the collects counted nothing";
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    ASSERT_NE(Pack(), nullptr);
    EXPECT_EQ(Pack()->packNumber(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Datas().GetMissionValue(i), values[i]) << "mission " << i;
        EXPECT_EQ((*Pack())[i]->savedValue(), best[i]) << "mission " << i;
    }
}

// Counts the save file's replacements (the atomic write renames a finished
// temporary file over it) in a folder, from the kernel's own notices.
class RenameCounter {
public:
    explicit RenameCounter(const std::string& folder) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO);
    }
    ~RenameCounter() {
        if (m_fd >= 0) close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // Renames onto "product.sav" since the last call.
    int Take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && std::string(e->name) == "product.sav") ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return count;
    }

private:
    int m_fd = -1;
};

TEST_F(MissionsPlay, ABusyStationWritesTheSaveAtMostOnceASecond) {
    // A player some time in: four lanes of heavy traffic, working on the
    // pack that counts 250 payments.
    ASSERT_TRUE(BootToMainScene());
    for (int i = 0; i < 3; ++i) Datas().IncreaseUpgradeLevel(0, UpgradeType::UnlockedLanes);
    for (int i = 0; i < 12; ++i) Datas().IncreaseUpgradeLevel(0, UpgradeType::SpawnRate);
    for (int i = 0; i < 6; ++i) Datas().IncreaseUpgradeLevel(0, UpgradeType::TollTier);
    Datas().haveCompleteTutorial(true);
    Datas().currentMissionPackNumber(2);
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());
    ASSERT_NE(Pack(), nullptr);
    ASSERT_EQ(Pack()->packNumber(), 2);
    Game::Missions::Mission* pay = Game::Missions::MissionsContent::shared()->FindMission("pay_250");
    ASSERT_NE(pay, nullptr);
    ASSERT_GE(Pack()->IndexOf(pay), 0);
    Game::Toll* toll = FirstToll();
    ASSERT_NE(toll, nullptr);
    StepSeconds(8.f);  // traffic builds up; the start's own writes are done
    StepSeconds(1.f);  // the start's own writes are done

    RenameCounter renames(dataDir);
    ASSERT_TRUE(renames.ok());
    renames.Take();
    // Ten seconds of four busy lanes, every payment counted by the mission.
    const auto& lanes = Game::GameManager::Instance()->m_farms.at(0)->m_tollPosts;
    ASSERT_EQ(lanes.size(), 4u);
    const float before = pay->currentValue();
    int worstSecond = 0, total = 0;
    for (int second = 0; second < 10; ++second) {
        // The player taps the booths in turn as fast as they can.
        const float end = engine::Time::time() + 1.f;
        size_t lane = 0;
        while (engine::Time::time() < end) Tap(lanes[lane++ % lanes.size()]->m_nextStepButton.get());
        const int n = renames.Take();
        worstSecond = std::max(worstSecond, n);
        total += n;
    }
    const float paid = pay->currentValue() - before;
    ASSERT_GE(paid, 30.f) << "the station was not busy";
    EXPECT_LE(worstSecond, 1) << "more than one write in a second";
    // Progress does reach the file about once a second, so a kill loses at
    // most the last second of it.
    EXPECT_GE(total, 6) << "the debounce starved the writes";
    Step(2);
    EXPECT_NEAR(Datas().GetMissionValue(Pack()->IndexOf(pay)), pay->savedValue(), 0.f);
}

}  // namespace
}  // namespace e2e

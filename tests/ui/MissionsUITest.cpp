// The missions interface built for real over the shipped missions table:
// the widget's progress and claim, the badge, the popup's pack reward with
// its video (paid once, nothing on failure), the end of the table, the one
// notice at a time, and every mission event in the hands of a part that
// raises it.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/BigInteger.h"
#include "core/MathHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/GameManager.h"
#include "missions/MissionEvents.h"
#include "missions/MissionsContent.h"
#include "scenes/MainScene.h"
#include "scenes/builders/MissionsUI.h"
#include "ui/BoosterButton.h"
#include "ui/CollectPopup.h"
#include "ui/CollectPopupJackpot1.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"
#include "ui/OfflineEarningPopup.h"
#include "ui/UIGameMission.h"
#include "ui/UIMissionBadge.h"
#include "ui/UIMissionNotification.h"
#include "ui/UIMissionsPopup.h"

namespace uitest {
namespace {

using namespace Game::UI;
using AdsManagement::RewardedVideoEvent;
using core::BigInteger;
using Game::Missions::CurrentMissionPack;
using Game::Missions::Mission;
using Game::Missions::MissionEvents;
using Game::Missions::MissionsContent;
namespace MS = Game::Scene::MainScene;

// Runs the interface over a loaded mission pack whose progress comes from raised game events. As
// the pack, the mission table and the event registry are shared objects that outlive a single
// test, the fixture has to empty them itself.
class MissionsUITest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        standalone->rewardedVideoAvailable = true;
        // What the main scene does before its interface: the missions count
        // the scene's event assets.
        MissionEvents::Shared().Clear();
        for (Game::Events::GameEvent* e : scenes::GameEvents().all()) MissionEvents::Shared().Register(e);
        // The shared table must be loaded before it is used on the next line, and bound to this
        // test's services before the pack reads its saved progress. The pack is ready before the
        // interface is built, so the widgets and the badge find their missions.
        ASSERT_TRUE(MissionsContent::LoadShared());
        MissionsContent::shared()->Bind(services());
        pack = MissionsContent::sharedCurrentPack();
        pack->Load();
        BuildMainSceneUI();
        auto* scene = engine::GameObject::FindObjectOfType<MS::MainSceneManager>();
        ASSERT_NE(scene, nullptr);
        // Keeps the callback unanswered until Send plays an event, and counts requests so that a
        // second one cannot go unnoticed.
        ads.rewarded = [this](AdsManagement::RewardedVideoCallback cb) {
            ++videoRequests;
            video = std::move(cb);
        };
        ads.interstitial = [](AdsManagement::InterstitialCallback) {};
        Step(3);
        ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
        panel = ui ? ui->GetPanel<MS::UI::MainPanel>() : nullptr;
        ASSERT_NE(panel, nullptr);
    }
    // Takes things down in reverse: the world with its widgets goes before the missions they show,
    // the pack before the events it counts, and the base fixture last. The pack is still null if
    // the set-up stopped at loading the table.
    void TearDown() override {
        engine::Engine::StartFreshWorld();
        if (pack) pack->Discard();
        MissionEvents::Shared().Clear();
        UiFixture::TearDown();
    }

    // Raises the asset that CountedEvent returns for the given event, so the missions hear it just
    // as they would hear the game.
    static void Raise(Game::Events::GameEvent& e, int times = 1) {
        for (int i = 0; i < times; ++i) scenes::CountedEvent(e)->Invoke();
    }
    // Pack 1 completed as the game would count it.
    void CompletePackOne() {
        Raise(scenes::GameEvents().vehiclePay, 25);
        // Both levels are stored before the single upgrade event, and the player's level before
        // the level-up one. Here an event tells the missions to look and the value itself is read
        // from the data, so the reverse order would have them see the old value.
        datas->IncreaseUpgradeLevel(0, Game::UpgradeType::TollTier);
        datas->IncreaseUpgradeLevel(0, Game::UpgradeType::TollTier);
        Raise(scenes::GameEvents().upgrade);
        datas->level(3);
        Raise(scenes::GameEvents().levelUp);
    }
    // Waits for the reveal to end, since the tests tap the widgets right afterwards. The limit of
    // 200 frames lets a reveal that does not finish fail a later check instead of hanging the run.
    // Returns null if the tap opened no missions popup.
    UIMissionsPopup* OpenPopup() {
        Tap(panel->m_missionButton.get());
        auto* p = dynamic_cast<UIMissionsPopup*>(ui->GetActivePopup());
        EXPECT_NE(p, nullptr);
        for (int i = 0; p && i < 200 && p->revealing(); ++i) Step();
        return p;
    }
    // Matches by the mission's address and not by position, so it holds whatever order the popup
    // lays its widgets out in. Gives null when no widget shows that mission.
    UIGameMission* WidgetOf(UIMissionsPopup* p, const Mission* m) {
        for (const auto& w : p->missions())
            if (w->mission() == m) return w.get();
        return nullptr;
    }
    // Expects each mission of the pack to have a widget and to be completed; a tap on an
    // unfinished one would do nothing and leave the pack reward locked.
    void ClaimAll(UIMissionsPopup* p) {
        for (int i = 0; i < 3; ++i) Tap(WidgetOf(p, (*pack)[i])->m_claimButton.get());
    }
    // The callback stays in place after an event, so a repeated reward reaches the request that
    // was already paid.
    void Send(RewardedVideoEvent e) {
        if (video) video(e);
        Step();
    }

    CurrentMissionPack* pack = nullptr;
    MainSceneUIManager* ui = nullptr;
    MS::UI::MainPanel* panel = nullptr;
    AdsManagement::RewardedVideoCallback video;
    int videoRequests = 0;
};

TEST_F(MissionsUITest, WidgetShowsTheBestValueOverTheTarget) {
    // Made straight from the template without a parent, which allows the widget to be tested with
    // no popup around it.
    engine::GameObject* go = engine::Instantiate(scenes::MissionWidgetTemplate(services(), false), nullptr);
    auto* w = go->GetComponent<UIGameMission>();
    Mission* m = MissionsContent::shared()->FindMission("pay_250");
    ASSERT_NE(m, nullptr);
    struct Case {
        float value;
        const char* text;
        float bar;
    };
    // The first value is 63.5 of 250: the text drops the fraction and shows 63, while the bar
    // keeps the exact share, 63.5 / 250 = 0.254. Past the target the text goes on counting to 400
    // but the bar stops at 1.
    const Case cases[] = {{12.7f / 50 * 250, "(63/250)", 0.254f}, {0, "(0/250)", 0}, {400, "(400/250)", 1}};
    w->mission(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value is changed on the mission and not through the widget, which shows it only once
        // UpdateContent has run.
        m->savedValue(c.value);
        w->UpdateContent();
        EXPECT_EQ(w->m_completionText->text(), c.text);
        EXPECT_NEAR(w->completionBar->fillAmount, c.bar, 1e-4);
    }
    EXPECT_EQ(UIGameMission::CompletionText(12.7f, 50), "(12/50)");
    // A target that is not whole keeps its decimals, whereas progress is cut down to a whole
    // number, as 12.7 to 12 above.
    EXPECT_EQ(UIGameMission::CompletionText(3, 2.5f), "(3/2.5)");
    EXPECT_EQ(w->m_descriptionText->text(), m->description());
    EXPECT_EQ(w->m_coinGainText->text(), "$" + Game::MathHelper::ConvertToEngineeringNotation(m->coinGain(), 3, 3));
    // The mission belongs to the shared table, so its progress is put back for whoever uses it
    // next.
    m->savedValue(0);
}

TEST_F(MissionsUITest, EveryMissionSpeaksEveryLanguage) {
    Localization::Load();
    const auto languages = Localization::Languages();
    // A fixed count, because the loop below would pass without complaint if the table had lost a
    // language.
    ASSERT_EQ(languages.size(), 7u);
    for (const auto& m : MissionsContent::shared()->missions()) {
        for (const auto& language : languages)
            EXPECT_TRUE(Localization::HasTerm("mission." + m->missionName(), language))
                << m->missionName() << " " << language;
        // The English wording exists twice, in the language table and in the missions table; a
        // change to one has to be made in the other.
        EXPECT_EQ(Localization::Get("mission." + m->missionName(), "English"), m->description());
    }
    engine::GameObject* go = engine::Instantiate(scenes::MissionWidgetTemplate(services(), false), nullptr);
    auto* w = go->GetComponent<UIGameMission>();
    ASSERT_TRUE(Localization::SetCurrentLanguage("French"));
    // The mission is set after the language was switched, so its text is looked up in French. The
    // language is global, which is why the test returns to English at the end.
    w->mission((*pack)[0]);
    EXPECT_EQ(w->m_descriptionText->text(), "Faites payer 25 véhicules au péage");
    Localization::SetCurrentLanguage("English");
}

// The badge counts missions that are completed but not yet claimed: it rises with a completion,
// falls with a claim and ignores missions still in progress.
TEST_F(MissionsUITest, MissionsClaimOnceAndTheBadgeCountsWhatWaits) {
    auto* badge = panel->m_missionButton->GetComponent<UIMissionBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count(), 0);
    EXPECT_FALSE(badge->m_graphics->activeSelf());
    UIMissionsPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // Fetched before any progress is made, so the checks below also show that an open popup
    // updates its widgets in place.
    UIGameMission* pay = WidgetOf(popup, (*pack)[0]);
    ASSERT_NE(pay, nullptr);
    EXPECT_FALSE(pay->m_claimButton->isInteractable());
    const BigInteger coins = datas->coins();
    Tap(pay->m_claimButton.get());  // not completed yet: nothing
    EXPECT_EQ(datas->coins(), coins);

    // Completes the first and third missions of the pack and leaves the second open, which is why
    // the badge shows 2.
    Raise(scenes::GameEvents().vehiclePay, 25);
    datas->level(3);
    Raise(scenes::GameEvents().levelUp);
    Step();
    EXPECT_EQ(badge->count(), 2);
    EXPECT_TRUE(badge->m_graphics->activeSelf());
    EXPECT_EQ(badge->m_counter->text(), "2");
    EXPECT_TRUE(panel->m_missionButton->isBouncing());
    EXPECT_TRUE(pay->m_claimButton->isInteractable());
    EXPECT_FALSE(pay->m_completion->activeSelf());

    Tap(pay->m_claimButton.get());
    EXPECT_EQ(datas->coins(), coins + (*pack)[0]->coinGain());
    EXPECT_FALSE(pay->m_claimButton->gameObject()->activeSelf());
    EXPECT_TRUE(pay->m_claimedMarker->activeSelf());
    // Calls Claim directly because the button is hidden by now: the widget itself must refuse the
    // second payment.
    pay->Claim();  // a stray second claim pays nothing
    EXPECT_EQ(datas->coins(), coins + (*pack)[0]->coinGain());
    EXPECT_EQ(badge->count(), 1);
    Tap(WidgetOf(popup, (*pack)[2])->m_claimButton.get());
    // Zero although the second mission is unfinished, as nothing is left to claim.
    EXPECT_EQ(badge->count(), 0);
    EXPECT_FALSE(badge->m_graphics->activeSelf());
    EXPECT_FALSE(panel->m_missionButton->isBouncing());
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());  // the third is still open
}

TEST_F(MissionsUITest, PackRewardByVideoPaysThreeTimesOnceAndNothingOnFailure) {
    CompletePackOne();
    UIMissionsPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ClaimAll(popup);
    ASSERT_TRUE(popup->m_collectCoinsRewardButton->isInteractable());
    // Read before the payment, because the pack moves on when it is collected and would then
    // report the next pack's gain.
    const BigInteger gain = pack->coinGain();
    const BigInteger coins = datas->coins();

    // Both ways for a video to end without a reward: coins and pack stay as they were and the
    // buttons come back. The second round shows that the player can ask again after a failure.
    for (RewardedVideoEvent end : {RewardedVideoEvent::Failed, RewardedVideoEvent::Closed}) {
        Tap(popup->m_collectCoinsRewardButton.get());
        ASSERT_TRUE(video);
        EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());
        Tap(popup->m_collectCoinsButton.get());        // no plain collect while the video is out
        Tap(popup->m_collectCoinsRewardButton.get());  // nor a second video
        // One request for each round, so the extra tap on the video button added none.
        EXPECT_EQ(videoRequests, end == RewardedVideoEvent::Failed ? 1 : 2);
        Send(RewardedVideoEvent::Opened);
        Send(end);
        EXPECT_EQ(datas->coins(), coins);
        EXPECT_EQ(pack->packNumber(), 0);
        EXPECT_TRUE(popup->m_collectCoinsButton->isInteractable());
        EXPECT_FALSE(ui->isProcessingPopupOpen());
    }

    Tap(popup->m_collectCoinsRewardButton.get());
    Send(RewardedVideoEvent::Rewarded);
    EXPECT_EQ(datas->coins(), coins + gain * BigInteger(3));
    EXPECT_EQ(pack->packNumber(), 1);
    Send(RewardedVideoEvent::Rewarded);  // late or repeated: nothing more
    Send(RewardedVideoEvent::Closed);
    EXPECT_EQ(datas->coins(), coins + gain * BigInteger(3));
    EXPECT_EQ(pack->packNumber(), 1);
    // The reveal replays with the next pack.
    EXPECT_TRUE(popup->revealing());
    // Packs are counted from 0 and shown from 1, so pack number 1 is announced as 2.
    EXPECT_EQ(popup->m_headerText->text(), "Mission 2");
    // The pack object stays the same and now gives the next pack's missions, so the widgets must
    // have been handed the new ones.
    EXPECT_EQ(WidgetOf(popup, (*pack)[0])->mission()->missionName(), (*pack)[0]->missionName());
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());
    size_t collects = 0;
    // Of the three videos asked for only one was paid, so one collect is reported; the failed
    // tries and the repeated reward leave no entry.
    for (const auto& e : standalone->designEvents) collects += e.name == "mission_collect";
    EXPECT_EQ(collects, 1u);
}

// An ad layer that answers inside the request (a cached video with auto
// close): every popup's tripled collect pays once, closes the overlay and
// leaves no request hanging. The late answer is played by the tests above.
TEST_F(MissionsUITest, AVideoThatAnswersAtOncePaysOnceInEveryPopup) {
    // All three events arrive before the request call returns. A popup that noted its waiting
    // state only after asking would note it once everything was over, and so wait for an answer
    // that has already come.
    ads.rewarded = [this](AdsManagement::RewardedVideoCallback cb) {
        ++videoRequests;
        for (RewardedVideoEvent e :
             {RewardedVideoEvent::Opened, RewardedVideoEvent::Rewarded, RewardedVideoEvent::Closed})
            cb(e);
    };
    // The balance is carried from block to block, as the request count is. The blocks share one
    // scene and must run in this order, each one leaving no popup open for the next.
    BigInteger coins = datas->coins();
    {
        SCOPED_TRACE("missions popup");
        CompletePackOne();
        UIMissionsPopup* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        ClaimAll(popup);
        // Read again after the claims, since each mission pays its own gain and only the pack
        // reward is to be measured.
        coins = datas->coins();
        const BigInteger gain = pack->coinGain();
        Tap(popup->m_collectCoinsRewardButton.get());
        EXPECT_EQ(videoRequests, 1);
        EXPECT_EQ(datas->coins(), coins + gain * BigInteger(3));
        EXPECT_EQ(pack->packNumber(), 1);
        EXPECT_FALSE(ui->isProcessingPopupOpen());
        // The next pack has just begun and is not completed, so this tap must not ask for a video.
        Tap(popup->m_collectCoinsRewardButton.get());  // nothing waits now
        EXPECT_EQ(videoRequests, 1);
        coins = datas->coins();
        // The missions popup stays open after a payment, unlike the two that follow, so it is
        // closed here and given time before the collect button underneath is tapped.
        Tap(popup->m_closeButton.get());
        Step(30);
    }
    {
        SCOPED_TRACE("collect popup");
        datas->pendingCoins(BigInteger(100));
        panel->UpdatePendingCoinsDisplay();
        Step();
        Tap(panel->m_collectButton.get());
        auto* collect = dynamic_cast<CollectPopup*>(ui->GetActivePopup());
        ASSERT_NE(collect, nullptr);
        Step(30);
        Tap(collect->m_collectCoinsRewardButton.get());
        Step(30);
        EXPECT_EQ(videoRequests, 2);
        // Three times the 100 pending; the pending coins end at zero because nothing was earned
        // while the popup was open.
        EXPECT_EQ(datas->coins(), coins + BigInteger(300));
        EXPECT_EQ(datas->pendingCoins(), BigInteger(0));
        EXPECT_FALSE(ui->isProcessingPopupOpen());
        EXPECT_EQ(ui->GetActivePopup(), nullptr);
        coins = datas->coins();
    }
    {
        SCOPED_TRACE("offline earnings");
        auto* offline = ui->OpenPopup<OfflineEarningPopup>();
        ASSERT_NE(offline, nullptr);
        // Opened directly and given its amount by hand, so no time away is needed: 50 tripled
        // makes the 150 expected below.
        offline->SetValue(BigInteger(50));
        Step(30);
        Tap(offline->m_collectCoinsRewardButton.get());
        Step(30);
        EXPECT_EQ(videoRequests, 3);
        EXPECT_EQ(datas->coins(), coins + BigInteger(150));
        EXPECT_FALSE(ui->isProcessingPopupOpen());
        EXPECT_EQ(ui->GetActivePopup(), nullptr);
    }
    {
        SCOPED_TRACE("booster");
        BoosterButton* golden = nullptr;
        // A booster may have a limited bonus button as well, which is passed over: the test wants
        // the regular one of the golden vehicle.
        for (BoosterButton* b : engine::GameObject::FindObjectsOfType<BoosterButton>())
            if (!b->m_limitedBonus && b->upgradeType == Game::Boosters::BoosterType::GoldenVehicle) golden = b;
        ASSERT_NE(golden, nullptr);
        Tap(golden->button.get());
        EXPECT_EQ(videoRequests, 4);
        // A booster pays no coins, so its strip becoming visible is the sign that the reward was
        // granted.
        EXPECT_TRUE(panel->m_boosterStrip->gameObject()->activeSelf()) << "the booster was not granted";
        EXPECT_FALSE(panel->rewardedVideoStarted());
        EXPECT_FALSE(ui->isProcessingPopupOpen());
    }
}

TEST_F(MissionsUITest, PlainCollectMovesOnAndTheLastPackLeavesNothingToCollect) {
    CompletePackOne();
    UIMissionsPopup* popup = OpenPopup();
    ClaimAll(popup);
    const BigInteger coins = datas->coins();
    const BigInteger gain = pack->coinGain();
    Tap(popup->m_collectCoinsButton.get());
    // By the second tap the pack has moved on and the new one is unfinished, so just one gain is
    // paid and the number rises by one.
    Tap(popup->m_collectCoinsButton.get());
    EXPECT_EQ(datas->coins(), coins + gain);
    EXPECT_EQ(pack->packNumber(), 1);

    // The last pack, played out.
    const int32_t last = MissionsContent::shared()->table().Count() - 1;
    pack->Discard();
    // The old pack is let go before the number changes, and the load after it brings in the
    // missions of the last pack.
    datas->currentMissionPackNumber(last);
    pack->Load();
    for (int i = 0; i < 3; ++i) {
        Mission* m = (*pack)[i];
        // Completed straight from the save, as a finished player's file has it.
        m->Discard();
        datas->SetMissionCompletion(i, true);
        datas->SetMissionValue(i, m->targetValue());
    }
    // The load before the loop was needed to reach each mission's target; this one reads the
    // completion and values just written to the save.
    pack->Load();
    popup->Show();
    for (int i = 0; i < 200 && popup->revealing(); ++i) Step();
    ClaimAll(popup);
    Tap(popup->m_collectCoinsButton.get());
    // The number goes one past the last pack, and with no pack there the state counts as finished:
    // inactive, zero gain and the buttons gone.
    EXPECT_EQ(pack->packNumber(), last + 1);
    EXPECT_FALSE(pack->active());
    Step();
    EXPECT_EQ(popup->m_coinGainText->text(), "$0");
    EXPECT_TRUE(popup->showsFinished());
    EXPECT_FALSE(popup->m_collectCoinsButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(popup->m_collectCoinsButton->isInteractable());
    EXPECT_FALSE(popup->m_collectCoinsRewardButton->isInteractable());
    const BigInteger after = datas->coins();
    // Called directly, since the button is no longer reachable: without an active pack the method
    // itself must pay nothing.
    popup->OnCollectCoins();
    EXPECT_EQ(datas->coins(), after);
}

TEST_F(MissionsUITest, TwoCompletionsInOneFrameGiveOneNotice) {
    auto* notice = engine::GameObject::FindObjectOfType<UIMissionNotification>();
    ASSERT_NE(notice, nullptr);
    // No Step separates the two completions, so both fall within one frame. The first one gets the
    // notice and the second must not stack another on top of it.
    Raise(scenes::GameEvents().vehiclePay, 25);
    datas->level(3);
    Raise(scenes::GameEvents().levelUp);
    ASSERT_NE(notice->currentNotif(), nullptr);
    EXPECT_EQ(notice->currentNotif()->mission(), (*pack)[0]);
    EXPECT_EQ(notice->transform().childCount(), 1u) << "one notice at a time";
    // Gone after its time; the next completion gets its own.
    for (int i = 0; i < 60 * 5; ++i) Step();
    EXPECT_EQ(notice->currentNotif(), nullptr);
    // Completes the second mission, the one left over, once the area is empty again: two stored
    // levels and then a single event, as in CompletePackOne.
    datas->IncreaseUpgradeLevel(0, Game::UpgradeType::TollTier);
    datas->IncreaseUpgradeLevel(0, Game::UpgradeType::TollTier);
    Raise(scenes::GameEvents().upgrade);
    ASSERT_NE(notice->currentNotif(), nullptr);
    EXPECT_EQ(notice->currentNotif()->mission(), (*pack)[1]);
}

// Every event a mission may name is raised by a part of the game, and that
// part raises the very asset the missions count.
TEST_F(UiFixture, EveryMissionEventIsInTheHandsOfItsRaiser) {
    // The registry starts empty and is left to the scene's own build, so the test finds what the
    // game registers and not what a fixture put there.
    MissionEvents::Shared().Clear();
    scenes::MainSceneContext context = scenes::BuildMainSceneWorld(services());
    // The world comes first and hands over its context; the ads are added before the interface is
    // built from it.
    context.ads = &ads;
    scenes::BuildMainSceneUI(context);
    auto* gm = Game::GameManager::Instance();
    auto* ui = engine::GameObject::FindObjectOfType<MainSceneUIManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(ui, nullptr);
    auto* panel = ui->GetPanel<MS::UI::MainPanel>();
    // Every part that raises a mission event, by the field it holds the asset in. A new event
    // needs its raiser listed here, or the comparison of names below fails.
    const std::vector<Game::Events::GameEvent*> raised = {gm->m_levelUpEvent.get(),
                                                          gm->m_upgradeEvent.get(),
                                                          gm->m_cityEvent.get(),
                                                          gm->m_vehiclePayEvent.get(),
                                                          panel->m_aliensEvent.get(),
                                                          panel->m_goldenEvent.get(),
                                                          panel->m_bulldozerEvent.get(),
                                                          panel->m_vipEvent.get(),
                                                          panel->m_stripEvent.get(),
                                                          ui->GetPopup<CollectPopup>()->m_collectEvent.get(),
                                                          ui->GetPopup<CollectPopupJackpot1>()->m_collectEvent.get(),
                                                          ui->m_rvColect_Event.get(),
                                                          ui->m_jackpotEvent.get()};
    std::set<std::string> names;
    for (Game::Events::GameEvent* e : raised) {
        ASSERT_NE(e, nullptr);
        // Compares addresses and not just names: a second asset of the same name could be raised
        // without any mission hearing it.
        EXPECT_EQ(MissionEvents::Shared().Find(e->name), e) << e->name << " is not the asset the missions count";
        names.insert(e->name);
    }
    const auto& known = MissionEvents::KnownEventNames();
    // Equality works both ways, so a known event without a raiser fails as surely as a raiser
    // whose event is not known. The set lets several parts raise the same event.
    EXPECT_EQ(names, std::set<std::string>(known.begin(), known.end()));
    // As in the missions fixture, the world goes before the registry that its parts point into.
    engine::Engine::StartFreshWorld();
    MissionEvents::Shared().Clear();
}

}  // namespace
}  // namespace uitest

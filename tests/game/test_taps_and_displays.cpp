// The small station pieces against the real components: toll tap areas under
// the touch dispatch (overlap, popups, vibration setting), lane layout, the
// VIP marker and click gate, the money burst and the booster displays.
#include "engine/fx/Haptics.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "game/BoostersDisplay.h"
#include "game/FXManager.h"
#include "game/FastForwardCanvas.h"
#include "game/MultipleUiDetector.h"
#include "game/NextStepButton.h"
#include "sim_fixture.h"

namespace simtest {
namespace {

using Boosters::BoosterType;
using core::BigInteger;

class TapAreaTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        engine::Haptics::Reset();
        // A fixed resolution keeps the relation between tap points and the canvas the same on
        // every run.
        engine::Screen::SetResolution(1080, 1920);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        canvas = engine::ui::CreateUIObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        engine::GameObject::Create("Detector")->AddComponent<MultipleUiDetector>();
        m_vibrations = engine::Haptics::vibrated.Subscribe([this](uint32_t ms) { vibrations.push_back(ms); });
    }
    void TearDown() override {
        // The callback writes into this fixture, while the event it listens to is static, so the
        // subscription ends before the fixture goes away.
        m_vibrations.Reset();
        engine::Haptics::Reset();
        SimTest::TearDown();
    }
    NextStepButton* Button(Toll* toll, engine::Vec2 centre) {
        engine::GameObject* go = engine::ui::CreateUIObject("TapArea", canvas);
        auto* rt = engine::ui::RectTransform::Of(go);
        // Both anchors sit in the canvas corner at zero, so the given centre is a plain offset
        // from that corner and not from the middle of the screen.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = {400, 400};
        go->AddComponent<engine::ui::Image>();
        auto* b = go->AddComponent<NextStepButton>(services());
        b->m_toll = toll;
        return b;
    }
    // Press and release each get their own frame, so a tap always costs two frames of game time.
    // Callers have to allow for the progress made in them.
    void Tap(engine::Vec2 p) {
        engine::Input::InjectPointerDown(p);
        Step();
        engine::Input::InjectPointerUp(p);
        Step();
    }
    // Both lanes of station 0 with a vehicle at the booth, payment running.
    void TwoPayingLanes() {
        datas->UnlockLane(1);
        BuildWorld(1, true);
        for (int lane = 0; lane < 2; ++lane) {
            Toll* toll = TollAt(0, lane);
            toll->Focused(false);
            toll->m_outVehicles = 1;
            toll->Focused(true);
            // Such a long payment makes the automatic progress of a few frames negligible next to
            // a tap, which is worth 400 here.
            toll->m_paymentDuration = 1000;  // only taps can finish it
            toll->m_nextVehicleTime = 1000;
        }
        StepFor(0.2f);
        // A failed ASSERT leaves only this helper; the calling test would still run on.
        for (int lane = 0; lane < 2; ++lane) ASSERT_TRUE(TollAt(0, lane)->m_waitingForAction);
    }

    engine::GameObject* canvas = nullptr;
    std::vector<uint32_t> vibrations;
    engine::Subscription m_vibrations;
};

TEST_F(TapAreaTest, OverlappingTollAreasBothPayAndVibrateUnlessBlocked) {
    TwoPayingLanes();
    Toll* a = TollAt(0, 0);
    Toll* b = TollAt(0, 1);
    // The areas are 400 wide, so they span 300 to 700 and 350 to 750 on both axes. The tap at
    // (520, 520) lies in both.
    Button(a, {500, 500});
    Button(b, {550, 550});
    Step();

    struct Case {
        const char* name;
        bool popup, map, vibration;
        bool pays;
        size_t vibrations;
    };
    // An open popup or map blocks payment and vibration together, while the vibration setting
    // silences only the feedback. Two vibrations are expected because each toll gives its own.
    const Case cases[] = {
        {"open game", false, false, true, true, 2},
        {"popup open", true, false, true, false, 0},
        {"map open", false, true, true, false, 0},
        {"vibration off", false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standalone->popupOpen = c.popup;
        standalone->mapPanelOpen = c.map;
        datas->isVibrationActive(c.vibration);
        vibrations.clear();
        // Progress carries over between cases, so each one measures a difference. The two paying
        // cases add 400 each, 800 of 1000; a third on the same vehicles would complete the payment
        // and break the comparison.
        const float beforeA = a->m_autoStepTime;
        const float beforeB = b->m_autoStepTime;
        Tap({520, 520});
        const float step = c.pays ? a->m_paymentDuration * 0.4f : 0.f;
        // Two frames of automatic progress ride along with the tap.
        EXPECT_NEAR(a->m_autoStepTime - beforeA, step, 0.1f);
        EXPECT_NEAR(b->m_autoStepTime - beforeB, step, 0.1f);
        ASSERT_EQ(vibrations.size(), c.vibrations);
        for (uint32_t ms : vibrations) EXPECT_EQ(ms, engine::Haptics::kLightMs);
    }
}

TEST_F(SimTest, LanesOfAnUnselectedStationStayUnfocusedAndWideStationsScaleTheirAreas) {
    BuildWorld(2, true);
    // Station 1 gets a second lane while station 0 is on screen.
    datas->UnlockFarm(1);
    // UnlockLane works on the selected station, so station 1 is selected just for the purchase.
    // Station 0 is back on screen before UpdateUpgrades builds the new toll.
    datas->selectedFarm(1);
    datas->UnlockLane(1);
    datas->selectedFarm(0);
    gm->UpdateUpgrades(UpgradeType::UnlockedLanes);
    ASSERT_EQ(farms[1]->m_tollPosts.size(), 2u);
    EXPECT_FALSE(TollAt(1, 1)->Focused());

    // The scale is a quarter of the lane count but never below 1: 3 lanes stay at 1, 5 give 1.25
    // and 8 give 2. Lanes are only ever added in the loop below, so the rows must be in ascending
    // order.
    const std::pair<int, float> scales[] = {{3, 1.f}, {5, 1.25f}, {6, 1.5f}, {8, 2.f}};
    for (auto [lanes, scale] : scales) {
        while (static_cast<int>(farms[0]->m_tollPosts.size()) < lanes) {
            datas->UnlockLane(static_cast<int32_t>(farms[0]->m_tollPosts.size()));
            gm->UpdateUpgrades(UpgradeType::UnlockedLanes);
        }
        ASSERT_EQ(static_cast<int>(farms[0]->m_tollPosts.size()), lanes);
        // Every toll is checked, not just the newest, since the older areas have to be rescaled as
        // well when a lane is added.
        for (auto& toll : farms[0]->m_tollPosts) {
            const engine::Vec3 s = toll->m_nextStepButton->transform().localScale;
            EXPECT_FLOAT_EQ(s.x, scale) << lanes << " lanes";
            EXPECT_FLOAT_EQ(s.y, scale);
            EXPECT_FLOAT_EQ(s.z, 0.f);
        }
    }
}

TEST_F(SimTest, VipMarkerFollowsVideoAvailabilityAndClicksAreGated) {
    BuildWorld(1, true);
    Toll* toll = TollAt(0, 0);
    toll->m_vip = [this](engine::GameObject* parent) {
        engine::GameObject* go = VehicleTemplate("Vip", 2.f, services(), true)(parent);
        engine::GameObject* marker = engine::GameObject::Create("Marker", go);
        auto* animator = marker->AddComponent<engine::Animator>();
        // The marker starts off, so finding it on after the spawn proves that the vehicle read the
        // current availability without waiting for a change event.
        animator->SetBool("vipOn", false);
        go->GetComponent<Vehicle>()->m_vipAnimator = animator;
        return go;
    };
    standalone->rewardedVideoAvailable = true;
    // This flag turns the next spawned vehicle into a VIP.
    gm->waitingForVip = true;
    toll->SpawnVehicle(false, false);
    Vehicle* vip = toll->m_lastSpawnedVehicle.get();
    ASSERT_TRUE(vip && vip->m_vip);
    engine::Animator* marker = vip->m_vipAnimator.get();
    EXPECT_TRUE(marker->GetBool("vipOn"));  // a video is available right now
    standalone->onRewardedVideoAvailabilityChange().Invoke(false);
    EXPECT_FALSE(marker->GetBool("vipOn"));
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    EXPECT_TRUE(marker->GetBool("vipOn"));

    int clicks = 0;
    auto sub = Vehicle::onVipClicked.Subscribe([&](Vehicle* v) {
        EXPECT_EQ(v, vip);
        ++clicks;
    });
    // OnClick is called directly, without the touch dispatch, so the gate under test is the
    // vehicle's own. Map and popup are opened one at a time to show that either is enough to block
    // the click.
    standalone->mapPanelOpen = true;
    vip->OnClick();
    standalone->mapPanelOpen = false;
    standalone->popupOpen = true;
    vip->OnClick();
    standalone->popupOpen = false;
    EXPECT_EQ(clicks, 0);
    vip->OnClick();
    EXPECT_EQ(clicks, 1);

    // Paying ends the VIP status: the marker goes off and clicks are ignored.
    vip->Exit();
    EXPECT_FALSE(marker->GetBool("vipOn"));
    EXPECT_FALSE(gm->vipRunning);
    // A video becoming available again must not relight the marker of a vehicle that has already
    // paid.
    standalone->onRewardedVideoAvailabilityChange().Invoke(true);
    EXPECT_FALSE(marker->GetBool("vipOn"));
    vip->OnClick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SimTest, MoneyBurstEmitsItsTableOfParticles) {
    const std::pair<bool, uint64_t> cases[] = {{false, 80}, {true, 320}};
    for (auto [rewarded, total] : cases) {
        SCOPED_TRACE(rewarded);
        // Each case needs a fresh world: with the previous manager still alive, the new one would
        // count as a second and remove itself.
        engine::Engine::StartFreshWorld();
        engine::GameObject* go = engine::GameObject::Create("FX");
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        // The system's own emission is switched off, so the total counts the burst alone. The
        // limit of 1000 particles leaves room for the larger burst of 320.
        ps->rateOverTime = 0;
        ps->duration = 1;
        ps->maxParticles = 1000;
        auto* fx = go->AddComponent<FXManager>();
        fx->m_moneyPS = ps;
        ASSERT_EQ(FXManager::Instance(), fx);
        // A second manager removes itself.
        engine::Ref<engine::GameObject> second(engine::GameObject::Create("FX2"));
        second->AddComponent<FXManager>();
        Step();
        EXPECT_FALSE(second);
        EXPECT_EQ(FXManager::Instance(), fx);

        fx->PlayMoney(rewarded);
        StepFor(1.f);
        EXPECT_EQ(ps->totalEmitted(), total);
    }
}

TEST_F(SimTest, BoosterGaugesRestartFullAndTheOverlayFollowsTheGoldenBooster) {
    BuildWorld(1, false);
    engine::GameObject* displayGo = engine::GameObject::Create("Boosters");
    auto* display = displayGo->AddComponent<BoostersDisplay>(services());
    engine::ui::Image* alienGauge = engine::ui::CreateUIObject("Alien", displayGo)->AddComponent<engine::ui::Image>();
    engine::ui::Image* goldGauge = engine::ui::CreateUIObject("Gold", displayGo)->AddComponent<engine::ui::Image>();
    // The two lists are matched by index, and so are the durations: entry 1 is the golden booster
    // in all of them.
    display->m_boosters = {alienGauge, goldGauge};
    display->m_boostersType = {BoosterType::AlienInvasion, BoosterType::GoldenVehicle};
    engine::GameObject* overlay = engine::GameObject::Create("FastForward");
    overlay->AddComponent<FastForwardCanvas>(services());
    Step();
    EXPECT_FALSE(goldGauge->gameObject()->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());

    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    // No frame is stepped in between: the hidden overlay has to come back within the
    // IncreaseBoosterTime call itself.
    EXPECT_TRUE(overlay->activeSelf());
    StepFor(10.f);
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);  // 20 s left + 30
    // The whole remaining time of 50 seconds becomes the new full length of the gauge. It
    // therefore restarts at 1, and 25 seconds later it reads 25 / 50 = 0.5.
    EXPECT_NEAR(display->m_boostersDurations[1], 50.f, 0.05f);
    Step();
    EXPECT_TRUE(goldGauge->gameObject()->activeSelf());
    EXPECT_NEAR(goldGauge->fillAmount, 1.f, 0.01f);
    StepFor(25.f);
    EXPECT_NEAR(goldGauge->fillAmount, 0.5f, 0.01f);
    EXPECT_FALSE(alienGauge->gameObject()->activeSelf());

    StepFor(26.f);  // runs out
    EXPECT_FALSE(datas->IsBoosterActive(BoosterType::GoldenVehicle));
    EXPECT_FALSE(goldGauge->gameObject()->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace simtest

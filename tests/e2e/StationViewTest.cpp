// The main scene as a player sees it: at a busy station, vehicles stand in
// line at the booth, and booth and line are on screen, not hidden under the
// interface.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ads/EditorAgentRewardedVideo.h"
#include "app/ApplicationManager.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/RectTransform.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Vehicle.h"
#include "ui/BoosterButton.h"
#include "ui/MainPanel.h"
#include "ui/MainSceneUIManager.h"
#include "ui/Strip.h"
#include "ui/UpgradeButton.h"

namespace e2e {
namespace {

using Game::ApplicationManager;

// Screen point of a world position, in the input layer's space (origin at
// the bottom-left).
engine::Vec2 OnScreen(engine::Vec3 world) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Whether a screen point is covered by an opaque part of the interface
// (any raycast target of a screen canvas drawn there).
bool CoveredByInterface(engine::Vec2 point) {
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    if (!ui) return false;
    for (auto* g : ui->gameObject()->GetComponentsInChildren<engine::ui::Graphic>()) {
        if (!g->raycastTarget || g->color.a < 0.5f) continue;
        auto* rect = engine::ui::RectTransform::Of(g->gameObject());
        if (rect && engine::ui::RectTransformUtility::RectangleContainsScreenPoint(rect, point)) return true;
    }
    return false;
}

class StationView : public GameRun {
protected:
    // A station that draws more traffic than one untapped booth serves, left
    // to run untouched until its line has built up.
    void BusyStation() {
        // A returning player's: tutorial done, traffic upgraded; saved and
        // started again so the scene is built from that save.
        ASSERT_TRUE(BootToMainScene());
        Game::GameDatas& d = *ApplicationManager::datas();
        d.haveCompleteTutorial(true);
        for (int i = 0; i < 6; ++i) d.IncreaseUpgradeLevel(0, Game::UpgradeType::SpawnRate);
        QuitProcess();
        ASSERT_TRUE(BootToMainScene());
        engine::Engine::Get().SetFixedStep(0.1f);  // the line builds up meanwhile
        StepSeconds(30.f);
        engine::Engine::Get().SetFixedStep(1.f / 60.f);
        Game::GameManager* gm = Game::GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        toll = gm->m_farms.at(0)->m_tollPosts.at(0).get();
        ASSERT_NE(toll, nullptr);
        // A moment when the head of the line stands at the booth (between two
        // payments it rolls up to it).
        StepUntil(
            [&] {
                Game::Vehicle* head = toll->m_payingVehicle.get();
                return head && std::abs(head->transform().position().y - toll->m_payingPoint->position().y) < 0.05f;
            },
            10.f);
        for (Game::Vehicle* v = toll->m_payingVehicle.get(); v; v = v->nextVehicle.get()) line.push_back(v);
    }
    Game::Toll* toll = nullptr;
    std::vector<Game::Vehicle*> line;  // from the booth back
};

TEST_F(StationView, VehiclesQueueAtTheBoothOnScreen) {
    BusyStation();
    ASSERT_FALSE(line.empty()) << "no vehicle at the booth";
    EXPECT_NEAR(line.front()->transform().position().y, toll->m_payingPoint->position().y, 0.05f);
    EXPECT_GE(line.size(), 3u) << "no line behind the booth";
    const std::string shot = Screenshot("station_queue");

    // Queued vehicles are drawn: inside the frame, clear of the interface,
    // and the pixel under each is a painted body, not the grey road.
    const engine::Image frame = engine::Graphics::Get().renderer().ReadPixels();
    int shown = 0;
    for (Game::Vehicle* v : line) {
        // The position is the vehicle's nose; its body runs back up the road.
        bool painted = false;
        for (float along : {0.25f, 0.5f, 0.75f}) {
            const engine::Vec3 at = v->transform().position() + engine::Vec3{0, v->SizeY() * along, 0};
            const engine::Vec2 p = OnScreen(at);
            if (!engine::Screen::ContainsScreenPoint(p) || CoveredByInterface(p)) continue;
            // The frame's pixels: the game area may sit between two bands.
            const engine::Vec2 f = engine::Screen::ScreenToFramePoint(p);
            const engine::Color c = frame.At(static_cast<int>(f.x), static_cast<int>(f.y));
            painted = painted || std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.15f;
        }
        if (painted) ++shown;
    }
    EXPECT_GE(shown, 2) << "queued vehicles drawn on screen: " << shown << " of " << line.size() << " (" << shot << ")";
}

// Traffic that outgrows the booth shows on its queue label, and faster
// booths and more lanes (their upgrade rows, pressed) take the warning away.
TEST_F(StationView, AQueueLongerThanHalfAMinuteOfTheBoothTurnsItsLabelRed) {
    BusyStation();
    ASSERT_NE(toll->m_queuePlate, nullptr);
    ASSERT_TRUE(StepUntil([&] { return toll->QueueOverloaded(); }, 300.f))
        << "queue " << toll->QueueLength() << " never held 30 s of the booth's work";
    EXPECT_TRUE(toll->m_queueUI->activeSelf());
    EXPECT_EQ(toll->m_queuePlate->color, toll->m_queueWarnColor);
    Screenshot("station_queue_overloaded");
    Game::GameDatas& d = *ApplicationManager::datas();
    d.coins(core::BigInteger(int64_t{1} << 50));
    for (auto* row : engine::GameObject::FindObjectsOfType<Game::Scene::MainScene::UI::UpgradeButton>()) {
        if (row->m_upgradeType != Game::UpgradeType::TollTier && row->m_upgradeType != Game::UpgradeType::UnlockedLanes)
            continue;
        for (int i = 0; i < 20; ++i) row->OnUpgradeButtonClick();
    }
    ASSERT_GE(d.GetUpgradeLevel(0, Game::UpgradeType::TollTier), 10);
    EXPECT_TRUE(StepUntil([&] { return !toll->QueueOverloaded(); }, 120.f)) << "queue " << toll->QueueLength();
    EXPECT_EQ(toll->m_queuePlate->color, toll->m_queueColor);
}

// The booth where the line pays must be in view: above the bottom panel of
// the heads-up display, which covers the lower half of a portrait screen.
TEST_F(StationView, TheBoothIsNotUnderTheInterface) {
    BusyStation();
    const engine::Vec2 booth = OnScreen(toll->m_payingPoint->position());
    EXPECT_TRUE(booth.x > 0 && booth.x < engine::Screen::width() && booth.y > 0 && booth.y < engine::Screen::height())
        << "booth at " << booth.x << "," << booth.y;
    EXPECT_FALSE(CoveredByInterface(booth)) << "booth hidden under the interface at " << booth.x << "," << booth.y;
}

// At four lanes the road fills the screen's width. With booster timers, a
// limited offer and the money-doubling offer all up, a tap on any booth, where
// the player sees it, is that booth's: no button over the road takes it.
TEST_F(StationView, AtFourLanesWithEveryOfferUpATapOnABoothIsThatBooths) {
    settings = {"adSimInitDelaySeconds=0.1", "adSimLoadDelaySeconds=0.1"};
    ASSERT_TRUE(BootToMainScene());
    Game::GameDatas& d = *ApplicationManager::datas();
    d.haveCompleteTutorial(true);
    for (int lane = 1; lane < 4; ++lane) d.UnlockLane(lane);
    for (int i = 0; i < 6; ++i) d.IncreaseUpgradeLevel(0, Game::UpgradeType::SpawnRate);
    d.IncreaseBoosterTime(Game::Boosters::BoosterType::GoldenVehicle, 1);
    d.moneyMultiplierRemainingTime(900);
    QuitProcess();
    ASSERT_TRUE(BootToMainScene());

    // Until the doubling's extension is offered, then a limited offer.
    auto* strip = engine::GameObject::FindObjectOfType<Game::Scene::MainScene::UI::Strip>();
    ASSERT_NE(strip, nullptr);
    engine::Engine::Get().SetFixedStep(0.2f);
    ASSERT_TRUE(
        StepUntil([&] { return strip->m_button && strip->m_button->gameObject()->activeInHierarchy(); }, 400.f));
    engine::Engine::Get().SetFixedStep(1.f / 60.f);
    auto* ui = engine::GameObject::FindObjectOfType<Game::UI::MainSceneUIManager>();
    auto* panel = ui ? ui->GetPanel<Game::Scene::MainScene::UI::MainPanel>() : nullptr;
    ASSERT_NE(panel, nullptr);
    panel->DisplayLimitedBooster();
    StepSeconds(0.5f);
    ASSERT_FALSE(engine::GameObject::FindObjectsOfType<Game::UI::BoosterButton>().empty());
    Screenshot("four_lanes_offers");

    Game::GameManager* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const auto& tolls = gm->m_farms.at(0)->m_tollPosts;
    ASSERT_EQ(tolls.size(), 4u);
    for (size_t lane = 0; lane < tolls.size(); ++lane) {
        Game::Toll* t = tolls[lane].get();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(StepUntil([&] { return t->m_waitingForAction; }, 20.f))
            << "lane " << lane << ": nobody at the booth";
        t->m_playerMashing = false;
        const engine::Vec2 booth = OnScreen(t->m_payingPoint->position());
        EXPECT_FALSE(CoveredByInterface(booth)) << "lane " << lane << ": booth under the interface";
        engine::Input::InjectPointerDown(booth, 0);
        Step();
        engine::Input::InjectPointerUp(booth, 0);
        Step();
        EXPECT_TRUE(t->m_playerMashing) << "lane " << lane << ": the tap did not reach its booth";
        EXPECT_EQ(engine::GameObject::FindObjectOfType<AdsManagement::EditorAgentRewardedVideo>(), nullptr)
            << "lane " << lane << ": the tap started a video";
    }
}

}  // namespace
}  // namespace e2e

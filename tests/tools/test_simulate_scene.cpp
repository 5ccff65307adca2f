// The main scene's world built headless from the real content: one station
// per configured station, lanes that fit the camera, vehicle templates whose
// length is their collider, and a line of vehicles that queues bumper to
// bumper at the booth.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/gfx/input/BoxCollider2D.h"
#include "engine/gfx/render/Camera.h"
#include "game/Farm.h"
#include "game/GameManager.h"
#include "game/Toll.h"
#include "game/Upgrade.h"
#include "game/Vehicle.h"
#include "missions/Mission.h"
#include "missions/MissionsContent.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneHeadless.h"
#include "scenes/templates/Templates.h"

namespace {

namespace tpl = scenes::templates;

class MainSceneWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        session.emplace(Game::GameConfig::LoadFromFile(std::string(TOLLWAY_CONTENT_DIR) + "/config.json"));
    }
    void TearDown() override {
        engine::Engine::StartFreshWorld();
        session.reset();
    }

    // The lanes of the selected station, in lane order.
    std::vector<Game::Toll*> Tolls() {
        std::vector<Game::Toll*> out;
        auto* gm = Game::GameManager::Instance();
        for (auto& t : gm->m_farms.at(static_cast<size_t>(session->datas().selectedFarm()))->m_tollPosts)
            out.push_back(t.get());
        return out;
    }

    std::optional<scenes::MainSceneSession> session;
};

TEST_F(MainSceneWorld, OneStationPerConfiguredStationThirtyUnitsApart) {
    scenes::HeadlessPanel* panel = scenes::BuildHeadlessMainScene(session->services());
    ASSERT_NE(panel, nullptr);
    engine::Engine::Get().StepFor(1.f);  // lanes built and slid into place
    auto* gm = Game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const auto& configured = session->config().game.farmConfigs;
    ASSERT_EQ(gm->m_farms.size(), configured.size());
    for (size_t i = 0; i < gm->m_farms.size(); ++i) {
        auto* farm = gm->m_farms[i].get();
        ASSERT_NE(farm, nullptr);
        EXPECT_EQ(farm->Index(), static_cast<int32_t>(i));
        const float lanes = static_cast<float>(std::max<size_t>(farm->m_tollPosts.size(), 1));
        // A station with no toll yet stands where its first lane will.
        EXPECT_NEAR(farm->transform().position().x, 30.f * static_cast<float>(i) - lanes, 1e-3f) << "station " << i;
    }
    EXPECT_EQ(Tolls().size(), 1u);  // a fresh player owns one lane
    EXPECT_TRUE(gm->uiInitialized);
}

TEST_F(MainSceneWorld, TemplatesHoldWhatTheGameReads) {
    engine::GameObject* tollGo = tpl::BuildToll(nullptr, session->services());
    auto* toll = tollGo->GetComponent<Game::Toll>();
    ASSERT_NE(toll, nullptr);
    EXPECT_GE(toll->m_tollPostSpites.size(), 3u);
    EXPECT_GT(static_cast<int32_t>(toll->m_tollPostSpites.size()), toll->m_maxLevel / 7);
    EXPECT_EQ(static_cast<int32_t>(toll->m_vehicleModels.size()), tpl::VehicleKindCount());
    for (auto* p : {toll->m_spawnPoint, toll->m_payingPoint, toll->m_exitPoint, toll->m_screenTop})
        ASSERT_NE(p, nullptr);
    // The road runs downward: spawn above the screen top, above the booth, above the exit.
    EXPECT_GT(toll->m_spawnPoint->position().y, toll->m_screenTop->position().y);
    EXPECT_GT(toll->m_screenTop->position().y, toll->m_payingPoint->position().y);
    EXPECT_GT(toll->m_payingPoint->position().y, toll->m_exitPoint->position().y);
    EXPECT_TRUE(toll->m_queueUI && toll->m_queueText && toll->m_paymentJauge && toll->m_feverJauge &&
                toll->m_feverText && toll->m_feverBar && toll->m_feverFlame && toll->m_tollPost &&
                toll->m_nextStepButton);
    EXPECT_TRUE(toll->m_vip && toll->m_buldozer && toll->m_alien);

    // Every kind is its own vehicle: distinct pictures, lengths from the
    // collider, all the effects the vehicle drives.
    std::set<std::string> pictures;
    for (int32_t k = 0; k < tpl::VehicleKindCount(); ++k) {
        engine::GameObject* go = tpl::BuildVehicle(nullptr, k, session->services());
        auto* v = go->GetComponent<Game::Vehicle>();
        ASSERT_NE(v, nullptr) << "kind " << k;
        const auto* box = go->GetComponent<engine::BoxCollider2D>();
        EXPECT_FLOAT_EQ(v->SizeY(), box->size.y);
        EXPECT_FLOAT_EQ(v->SizeY(), tpl::VehicleKinds()[static_cast<size_t>(k)].length + tpl::kBumperGap);
        EXPECT_FALSE(v->m_goldenSprite.empty());
        EXPECT_NE(v->m_goldenSprite, v->m_vehicleSprite);
        EXPECT_TRUE(v->m_topSprite && v->m_moneyTrails && v->m_moneyParticles && v->m_speedParticles &&
                    v->m_coinParticles);
        EXPECT_FALSE(v->m_vip);
        pictures.insert(v->m_vehicleSprite.texture);
    }
    EXPECT_EQ(static_cast<int32_t>(pictures.size()), tpl::VehicleKindCount());
    auto* vip = tpl::BuildVip(nullptr, session->services())->GetComponent<Game::Vehicle>();
    EXPECT_TRUE(vip->m_vip);
    EXPECT_TRUE(vip->m_vipAnimator);
}

TEST_F(MainSceneWorld, VehiclesQueueBumperToBumperAtTheBooth) {
    // Arrivals well above what one untapped booth serves.
    for (int i = 0; i < 5; ++i) session->datas().IncreaseUpgradeLevel(0, Game::UpgradeType::SpawnRate);
    scenes::BuildHeadlessMainScene(session->services());
    engine::Engine::Get().StepFor(60.f);
    std::vector<Game::Toll*> tolls = Tolls();
    ASSERT_EQ(tolls.size(), 1u);
    Game::Toll* toll = tolls[0];
    Game::Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_NE(head, nullptr);
    const float boothY = toll->m_payingPoint->position().y;
    EXPECT_NEAR(head->transform().position().y, boothY, 0.05f);
    // Standing vehicles behind the head sit one length of the vehicle ahead behind it.
    int checked = 0;
    for (Game::Vehicle* v = head->nextVehicle.get(); v; v = v->nextVehicle.get()) {
        Game::Vehicle* ahead = v->previousVehicle.get();
        if (!ahead || v->m_speed != 0 || ahead->m_speed != 0) continue;
        EXPECT_NEAR(v->transform().position().y, ahead->transform().position().y + ahead->SizeY(), 0.05f);
        ++checked;
    }
    EXPECT_GE(checked, 2) << "expected a standing queue behind the booth";
}

TEST_F(MainSceneWorld, BoothGaugesAndLineShowBetweenTopBarAndBottomPanel) {
    for (int i = 0; i < 5; ++i) session->datas().IncreaseUpgradeLevel(0, Game::UpgradeType::SpawnRate);
    scenes::BuildHeadlessMainScene(session->services());
    engine::Engine::Get().StepFor(60.f);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The heads-up display on a 1080 x 1920 portrait screen: a 372 px top bar,
    // and the collect button reaching 908 px up from the bottom.
    const float camY = cam->transform().position().y;
    const float size = cam->orthographicSize;
    auto worldYAtPixelFromTop = [&](float px) { return camY + size * (1.f - 2.f * px / 1920.f); };
    const float bandTop = worldYAtPixelFromTop(372.f);
    const float bandBottom = worldYAtPixelFromTop(1920.f - 908.f);
    ASSERT_LT(bandBottom, bandTop);

    Game::Toll* toll = Tolls().at(0);
    auto y = [](engine::Component* c) { return c->transform().position().y; };
    const struct {
        const char* what;
        float bottom, top;
    } parts[] = {
        {"booth", y(toll->m_tollPost.get()) - 0.8f, y(toll->m_tollPost.get()) + 0.8f},
        {"payment gauge", y(toll->m_paymentJauge.get()) - 0.11f, y(toll->m_paymentJauge.get()) + 0.11f},
        {"fever gauge", y(toll->m_feverJauge.get()) - 0.1f, y(toll->m_feverJauge.get()) + 0.1f},
    };
    for (const auto& p : parts) {
        EXPECT_GT(p.bottom, bandBottom) << p.what;
        EXPECT_LT(p.top, bandTop) << p.what;
    }
    // The head of the line and the nose of the vehicle behind it are in view.
    Game::Vehicle* head = toll->m_payingVehicle.get();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->nextVehicle.get(), nullptr);
    EXPECT_GT(y(head), bandBottom);
    EXPECT_LT(y(head->nextVehicle.get()), bandTop);
    // Vehicles come from out of sight (above the view, or behind the top bar
    // when the view zooms out to keep the booths clear of the interface) and
    // leave below the bottom panel.
    EXPECT_GT(toll->m_spawnPoint->position().y, bandTop);
    EXPECT_LT(toll->m_exitPoint->position().y, bandBottom);
}

TEST_F(MainSceneWorld, PaymentsCountInTheCurrentMissionPack) {
    ASSERT_TRUE(session->config().game.useMissions);
    scenes::BuildHeadlessMainScene(session->services());
    engine::Engine::Get().StepFor(30.f);
    ASSERT_GT(session->datas().pendingCoins(), core::BigInteger(0)) << "no vehicle paid";
    Game::Missions::MissionsContent* content = Game::Missions::MissionsContent::shared();
    ASSERT_NE(content, nullptr);
    Game::Missions::Mission* pay = content->FindMission("pay_25");
    ASSERT_NE(pay, nullptr);
    ASSERT_GE(content->currentPack().IndexOf(pay), 0) << "the first pack counts payments";
    EXPECT_GE(pay->currentValue(), 1.f);
    EXPECT_FALSE(pay->completed());
    EXPECT_EQ(Game::GameManager::Instance()->m_currentMissions,
              static_cast<Game::IMissionPack*>(&content->currentPack()));
}

}  // namespace

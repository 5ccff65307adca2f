// The current pack driven by the real game manager: loaded at its start,
// counting the events it raises, the state handed to a new pack through its
// claim handler, and discarded with it.
#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "missions_fixture.h"

namespace missionstest {
namespace {

class GameManagerMissionsTest : public MissionsTest {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        MissionsTest::SetUp();
        config.game.baseXpToLevelUp = 100;
        config.game.useMissions = true;
        Upgrade::SetLevelSource(datas.get());
    }
    void TearDown() override {
        engine::Engine::StartFreshWorld();
        Upgrade::SetLevelSource(nullptr);
        Upgrade::ClearVehicleGains();
        MissionsTest::TearDown();
    }

    GameManager* StartGameManager(CurrentMissionPack& pack) {
        auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>(standalone->services());
        gm->m_levelUpEvent = &Event(EventNames::kLevelUp);
        gm->m_upgradeEvent = &Event(EventNames::kUpgrade);
        gm->m_cityEvent = &Event(EventNames::kCity);
        gm->m_vehiclePayEvent = &Event(EventNames::kVehiclePay);
        gm->m_currentMissions = &pack;
        engine::Engine::Get().Step();
        return gm;
    }
};

TEST_F(GameManagerMissionsTest, PackFollowsTheGameManager) {
    json table = {{"missions",
                   {MissionJson("lvl1", "Level", 1, EventNames::kLevelUp, "Best"),
                    MissionJson("pay1", "Basic", 1, EventNames::kVehiclePay),
                    MissionJson("city1", "City", 1, EventNames::kCity, "Best"),
                    MissionJson("lvl2", "Level", 1, EventNames::kLevelUp, "Best"),
                    MissionJson("pay9", "Basic", 9, EventNames::kVehiclePay),
                    MissionJson("city1b", "City", 1, EventNames::kCity, "Best")}},
                  {"packs", {PackJson({"lvl1", "pay1", "city1"}), PackJson({"lvl2", "pay9", "city1b"})}}};
    CurrentMissionPack& pack = Build(table);
    GameManager* gm = StartGameManager(pack);
    // The level-up raised at the start completes the level mission at once.
    EXPECT_TRUE(M("lvl1").completed());
    Raise(EventNames::kVehiclePay);
    datas->UnlockFarm(1);
    Raise(EventNames::kCity);
    for (int i = 0; i < 3; ++i) pack[i]->claimed(true);
    pack.Claim();
    // The game manager answered the claim update: the new pack's level and
    // station missions took the current state without waiting.
    EXPECT_TRUE(M("lvl2").completed());
    EXPECT_TRUE(M("city1b").completed());
    EXPECT_FALSE(M("pay9").completed());

    engine::DestroyImmediate(gm->gameObject());
    EXPECT_FALSE(M("pay9").assigned());
    EXPECT_EQ(Event(EventNames::kVehiclePay).ListenerCount(), 0u);
    EXPECT_EQ(pack.onClaimUpdate().Count(), 0u);
}

}  // namespace
}  // namespace missionstest

// A few minutes of play with taps, boosters, the bulldozer and station
// changes, checking the invariants on every frame.
#include <map>
#include <string>

#include "sim_fixture.h"

namespace simtest {
namespace {

using Boosters::BoosterType;
using core::BigInteger;

TEST_F(SimTest, LongRunHoldsTheInvariants) {
    datas->UnlockFarm(1);
    datas->UnlockLane(1);
    BuildWorld(2, true);
    standalone->rewardedVideoAvailable = true;
    config.game.timeBetweenVips = 20;
    datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
    datas->IncreaseBoosterTime(BoosterType::AlienInvasion, 1);

    BigInteger lastPending = datas->pendingCoins();
    BigInteger lastXp = datas->xp();
    int32_t lastLevel = datas->level();
    // Frames each vehicle was seen below the exit, by name: a pooled vehicle
    // comes back under a new one.
    std::map<std::string, int> belowExit;
    const int frames = 60 * 240;
    for (int f = 0; f < frames; ++f) {
        if (f % 7 == 0) {
            Toll* t = TollAt(datas->selectedFarm(), 0);
            if (t) t->AutoPayment(true);
        }
        if (f == 60 * 30 || f == 60 * 150) gm->StartBuldozerEvent();
        if (f == 60 * 40 || f == 60 * 100 || f == 60 * 160) {
            datas->selectedFarm(1 - datas->selectedFarm());
            IMainPanel::OnFarmSelected.Invoke();
        }
        if (f == 60 * 90) datas->IncreaseBoosterTime(BoosterType::GoldenVehicle, 1);
        Step();

        // Money only grows; experience only drops by a level-up.
        ASSERT_GE(datas->pendingCoins(), lastPending) << "frame " << f;
        if (datas->level() == lastLevel) {
            ASSERT_GE(datas->xp(), lastXp) << "frame " << f;
        }
        lastPending = datas->pendingCoins();
        lastXp = datas->xp();
        lastLevel = datas->level();

        for (Stations::Farm* farm : farms) {
            for (auto& ref : farm->m_tollPosts) {
                Toll* toll = ref.get();
                ASSERT_GE(toll->m_queueCounter, 0);
                if (!toll->Focused()) {
                    ASSERT_TRUE(VehiclesOf(toll).empty()) << "frame " << f;
                }
                for (Vehicle* v : VehiclesOf(toll)) {
                    if (v->transform().position().y < kExitY - 0.01f) {
                        ASSERT_LT(++belowExit[v->gameObject()->name()], 2) << v->gameObject()->name() << " frame " << f;
                    }
                }
            }
        }
        if (f % 600 == 0) ExpectLineConsistent(TollAt(datas->selectedFarm(), 0));
    }
    EXPECT_GT(datas->level(), 1);
    EXPECT_GT(datas->pendingCoins(), BigInteger(0));
}

}  // namespace
}  // namespace simtest

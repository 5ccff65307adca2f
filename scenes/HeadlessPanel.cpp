// The main panel's stand-in for a world run without its interface.
#include "scenes/HeadlessPanel.h"

#include <algorithm>
#include <limits>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/gfx/render/Camera.h"
#include "game/Camera2DResizer.h"
#include "game/GameManager.h"
#include "game/Upgrade.h"
#include "missions/MissionsContent.h"
#include "scenes/MainScene.h"
#include "scenes/templates/Templates.h"
#include "ui/MainPanel.h"

using namespace engine;

namespace scenes {

// Plays the main panel's part in a world without an interface by changing the shared game data and
// announcing each change through events. Station changes, at start or later, end in FarmFocus,
// which frames the camera, places the queue labels and has the game manager apply upgrades;
// LateUpdate then places the labels again. Purchases and collecting move coins first and raise
// their events afterwards, so listeners see the new totals. ClaimMissions stands apart: it adds up
// rewards across calls and leaves the coins alone.
int32_t HeadlessPanel::MaxUpgradeLevel(Game::UpgradeType type, int32_t maxLanes) {
    switch (type) {
        case Game::UpgradeType::UnlockedVehicle: return templates::VehicleKindCount() - 1;
        // Level 0 already stands for one lane, so 4 lanes give a highest level of 3; a `maxLanes`
        // of 0 still gives 0.
        case Game::UpgradeType::UnlockedLanes: return std::max(0, maxLanes - 1);
        default: return std::numeric_limits<int32_t>::max();
    }
}

void HeadlessPanel::Start() {
    Game::GameDatas& datas = m_services.datas();
    // Never start on a locked station.
    while (datas.selectedFarm() > 0 && !datas.IsFarmUnlocked(datas.selectedFarm())) {
        // Steps down one at a time: with 3 and 2 locked and 1 unlocked, the selection ends on 1.
        // Station 0 is accepted without a check, which ends the loop.
        datas.selectedFarm(datas.selectedFarm() - 1);
    }
    Game::IMainPanel::OnFarmSelected.Invoke();
    FarmFocus();
}

void HeadlessPanel::FarmFocus() {
    Game::GameDatas& datas = m_services.datas();
    Game::GameManager* gm = Game::GameManager::Instance();
    if (!gm) return;
    const int32_t f = datas.selectedFarm();
    // The framing depends on the lane count as well as the station, so it has to be worked out
    // again after a lane is bought.
    const auto framing = Game::Scene::MainScene::UI::MainPanel::FramingFor(f, Game::Upgrade::GetUnlockedLanes(f));
    if (Camera* cam = Camera::main()) {
        cam->transform().SetPosition(framing.cameraPosition);
        // With a resizer present, the size is handed over as its target; otherwise the camera
        // takes it at once.
        if (auto* resizer = cam->GetComponent<Game::Camera2DResizer>())
            resizer->SetTargetSize(framing.orthographicSize);
        else
            cam->orthographicSize = framing.orthographicSize;
    }
    PlaceQueueLabels();
    gm->UpdateUpgrades(Game::UpgradeType::TollTier);
}

void HeadlessPanel::PlaceQueueLabels() {
    Game::GameManager* gm = Game::GameManager::Instance();
    Camera* cam = Camera::main();
    if (!gm || !cam) return;
    // The interface's top bar covers about the top tenth of the view.
    const float top = cam->transform().position().y + cam->orthographicSize;
    // `orthographicSize` is half the view's height, so 0.2 of it is a tenth of the whole. With the
    // camera at y 0 and size 10, the top is 10 and the labels' limit is 8.
    gm->UpdateQueuePositions(top - cam->orthographicSize * 0.2f);
    gm->uiInitialized = true;
}

void HeadlessPanel::LateUpdate() {
    // The labels follow the camera while it eases to a new size.
    PlaceQueueLabels();
}

core::BigInteger HeadlessPanel::UpgradeCost(Game::UpgradeType type) const {
    const Game::GameDatas& datas = m_services.datas();
    const Game::GameConfig* config = &m_services.config();
    if (!config) return core::BigInteger(0);
    const int32_t f = datas.selectedFarm();
    // Prices the level about to be bought: at level 3 this asks for the cost of level 4.
    return config->GetUpgradeCost(type, datas.GetUpgradeLevel(f, type) + 1, f);
}

bool HeadlessPanel::BuyUpgrade(Game::UpgradeType type) {
    Game::GameDatas& datas = m_services.datas();
    // Taken before the level rises, since UpgradeCost prices the level after the current one. Only
    // the coins are tested here, not the cap from MaxUpgradeLevel.
    const core::BigInteger cost = UpgradeCost(type);
    if (datas.coins() < cost) return false;
    datas.coins(datas.coins() - cost);
    datas.IncreaseUpgradeLevel(datas.selectedFarm(), type);
    ++upgradesBought;
    m_services.App().onCoinsChange().Invoke();
    Game::IMainPanel::OnUpgrade.Invoke(type);
    if (type == Game::UpgradeType::UnlockedLanes) FarmFocus();
    return true;
}

bool HeadlessPanel::UnlockNextFarm() {
    Game::GameDatas& datas = m_services.datas();
    const Game::GameConfig* config = &m_services.config();
    if (!config) return false;
    // The count doubles as the next index because stations are numbered from 0: with 0 and 1
    // unlocked, the next is 2.
    const int32_t next = datas.UnlockedFarmCount();
    if (next >= config->GetMaxFarmCount()) return false;
    if (!config->IsFarmUnlockable(next, datas.level(), datas.coins())) return false;
    datas.coins(datas.coins() - config->GetFarmCost(next));
    datas.UnlockFarm(next);
    m_services.App().onCoinsChange().Invoke();
    // A station bought counts for the missions, as the map's purchase does.
    CountedEvent(GameEvents().city)->Invoke();
    SelectFarm(next);
    return true;
}

void HeadlessPanel::SelectFarm(int32_t index) {
    Game::GameDatas& datas = m_services.datas();
    datas.selectedFarm(index);
    Game::IMainPanel::OnFarmSelected.Invoke();
    FarmFocus();
}

void HeadlessPanel::Collect() {
    Game::GameDatas& datas = m_services.datas();
    // With nothing pending, no event is raised, so an empty collect doesn't count for the
    // missions.
    if (datas.pendingCoins() <= core::BigInteger(0)) return;
    datas.coins(datas.coins() + datas.pendingCoins());
    datas.pendingCoins(core::BigInteger(0));
    m_services.App().onCoinsChange().Invoke();
    CountedEvent(GameEvents().collect)->Invoke();
}

std::vector<HeadlessPanel::PackClaim> HeadlessPanel::ClaimMissions() {
    std::vector<PackClaim> claims;
    Game::Missions::CurrentMissionPack* pack = Game::Missions::MissionsContent::sharedCurrentPack();
    // Bounded: a claim can complete missions of the next pack at once.
    for (int round = 0; pack && pack->active() && round < 64; ++round) {
        core::BigInteger missionRewards;
        for (int32_t i = 0; i < Game::Missions::MissionPack::kMissionCount; ++i) {
            Game::Missions::Mission* m = (*pack)[i];
            if (!m || !m->completed() || m->claimed()) continue;
            m->claimed(true);
            // Reads the flag back, so a reward is added only if the claim took effect.
            if (m->claimed()) missionRewards += m->coinGain();
        }
        // Kept between calls until the pack is complete: 10 claimed now and 5 in a later call are
        // reported together as 15.
        pendingMissionRewards += missionRewards;
        if (!pack->CheckCompleted(false)) break;
        PackClaim claim;
        // Number and rewards are copied before Claim, because the loop goes on with the same
        // `pack` object for the next round.
        claim.pack = pack->packNumber() + 1;
        claim.missionRewards = pendingMissionRewards;
        claim.packReward = pack->coinGain();
        pendingMissionRewards = core::BigInteger(0);
        pack->Claim();
        ++packsCompleted;
        claims.push_back(claim);
    }
    return claims;
}

}  // namespace scenes

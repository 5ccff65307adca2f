// Station: one toll per bought lane, laid out side by side.
#include "game/Farm.h"

#include <algorithm>
#include <string>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/Toll.h"
#include "game/Upgrade.h"

namespace Game::Stations {

// Grows the station's row of booths to the number of bought lanes and passes tier, focus and queue
// position on to them. UpgradeLaneCount only appends, so repeating it adds no duplicates, though
// it restarts the slide. UpgradeLanes reaches existing booths only, so it has to run after
// UpgradeLaneCount for new lanes to get their tier.
void Farm::UpgradeLaneCount() {
    const int32_t lanes = Upgrade::GetUnlockedLanes(m_index);
    GameDatas& datas = m_services.datas();
    const bool selected = datas.selectedFarm() == m_index;
    for (int32_t i = static_cast<int32_t>(m_tollPosts.size()); i < lanes; ++i) {
        engine::GameObject* go = m_tollModel ? engine::Instantiate(m_tollModel, gameObject()) : nullptr;
        Toll* toll = go ? go->GetComponent<Toll>() : nullptr;
        if (go && !toll) toll = go->GetComponentInChildren<Toll>(true);
        if (!toll) {
            engine::log::Error("Farm " + std::to_string(m_index) + ": the toll template has no Toll");
            // Removes the unusable copy and stops, since further copies of the same template would
            // fail too.
            if (go) engine::Destroy(go);
            break;
        }
        // The toll reads its station at its first frame too; knowing it now
        // lets the tier and focus set below use the right station.
        toll->m_farmIndex = m_index;
        m_tollPosts.emplace_back(toll);
        go->transform().localPosition = engine::Vec3{2.f * static_cast<float>(i), 0, 0};
        // ActivateFarm reaches only booths that already exist, so one added to the selected
        // station takes its focus here.
        if (selected) toll->Focused(true);
    }
    const int32_t count = static_cast<int32_t>(m_tollPosts.size());
    // Buttons keep scale 1 up to 4 lanes, then grow with the row: 6 lanes give 1.5.
    const float f = static_cast<float>(std::max(count, 4)) * 0.25f;
    for (auto& toll : m_tollPosts) {
        if (toll && toll->m_nextStepButton) toll->m_nextStepButton->transform().localScale = engine::Vec3{f, f, 0};
    }
    // Ends a slide still running, so two tweens do not compete for the same x.
    m_slide.Kill();
    // Each lane adds 2 units of width and shifts the station 1 left, which keeps the row's middle
    // in place: station 2 with 4 lanes goes to 56.
    m_slide = engine::Tween::LocalMoveX(transform(), static_cast<float>(m_index * 30 - count), 0.5f);
}

void Farm::UpgradeLanes() {
    const int32_t lanes = Upgrade::GetUnlockedLanes(m_index);
    const int32_t tier = Upgrade::GetTollTier(m_index);
    // Also bounded by the booths present, which can be fewer than the lanes if creation stopped
    // early.
    for (int32_t i = 0; i < lanes && i < static_cast<int32_t>(m_tollPosts.size()); ++i) {
        if (Toll* toll = m_tollPosts[static_cast<size_t>(i)].get()) toll->SetLevel(tier);
    }
}

void Farm::ActivateFarm(bool active) {
    for (auto& toll : m_tollPosts) {
        if (toll) toll->Focused(active);
    }
}

void Farm::UpdateQueuePostion(float _yPos) {
    for (auto& toll : m_tollPosts) {
        if (toll) toll->UpdateQueueUIPosition(_yPos);
    }
}

}  // namespace Game::Stations

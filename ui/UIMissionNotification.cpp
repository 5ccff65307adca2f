// The notice of a just-completed mission.
#include "ui/UIMissionNotification.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Game::UI {

// Turns mission completions into one short notice at a time. Follow subscribes to the missions of
// the current pack, at the start and again whenever a pack is assigned; Notify builds the widget,
// and Update times its fade and removal. m_currentNotif doubles as the busy flag, so it has to be
// cleared before another notice can appear.
void UIMissionNotification::Start() {
    if (auto* pack = m_currentMissions.get())
        m_assigned = pack->onAssigned.Subscribe([this](Missions::CurrentMissionPack*) { Follow(); });
    Follow();
}

// The list of announced missions is emptied with the old subscriptions, as it holds pointers to
// the previous pack's missions.
void UIMissionNotification::Follow() {
    for (auto& s : m_missions) s.Reset();
    m_told.clear();
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    if (!pack) return;
    for (int32_t i = 0; i < Missions::MissionPack::kMissionCount; ++i) {
        if (Missions::Mission* m = (*pack)[i])
            m_missions[static_cast<size_t>(i)] =
                m->onCompleted.Subscribe([this](Missions::Mission* done) { Notify(done); });
    }
}

void UIMissionNotification::OnDestroy() {
    for (auto& s : m_missions) s.Reset();
    m_assigned.Reset();
}

void UIMissionNotification::Notify(Missions::Mission* mission) {
    if (m_currentNotif || !mission) return;
    if (std::find(m_told.begin(), m_told.end(), mission) != m_told.end()) return;
    // The pack panel in shows the completion itself.
    m_told.push_back(mission);
    // The mission has been noted as told by now, so it is not announced later, once the panel has
    // gone.
    if (UIMissionsPack* pack = m_packPanel.get(); pack && pack->isIn()) return;
    engine::GameObject* go = engine::Instantiate(m_missionWidget, gameObject());
    UIGameMission* w = go ? go->GetComponent<UIGameMission>() : nullptr;
    if (!w) return;
    w->m_showOnStart = true;
    w->mission(mission);
    w->Show();
    m_currentNotif = w;
    m_shownFor = 0;
    m_hiding = false;
}

void UIMissionNotification::Update() {
    UIGameMission* w = m_currentNotif.get();
    if (!w) {
        m_shownFor = -1;
        return;
    }
    m_shownFor += engine::Time::unscaledDeltaTime();
    // With the default of 1 s the fade starts at 1 s and the widget is destroyed at 2 s, well
    // after the 0.3 s fade of Hide.
    if (!m_hiding && m_shownFor >= m_notifDuration) {
        m_hiding = true;
        w->Hide(false);
    }
    if (m_hiding && m_shownFor >= m_notifDuration + 1.f) {
        engine::Destroy(w->gameObject());
        m_currentNotif.reset();
    }
}

}  // namespace Game::UI

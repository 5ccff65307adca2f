// A short notice with the widget of a mission just completed: one notice at
// a time (completions meanwhile are not queued), shown for a moment, faded
// out, then removed. It follows the pack: a new pack's missions notify too.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Template.h"
#include "missions/CurrentMissionPack.h"
#include "ui/UIGameMission.h"
#include "ui/UIMissionsPack.h"

namespace Game::UI {

class UIMissionNotification : public engine::Component {
public:
    engine::Ref<Missions::CurrentMissionPack> m_currentMissions;
    engine::Template m_missionWidget;
    float m_notifDuration = 1.f;
    // The pack panel on the same spot: while it is in, it already shows the
    // completion, and a notice over it would be unreadable.
    engine::Ref<UIMissionsPack> m_packPanel;

    UIGameMission* currentNotif() const { return m_currentNotif.get(); }
    void Notify(Missions::Mission* mission);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<UIGameMission> m_currentNotif;
    float m_shownFor = -1;  // real seconds the notice has been up
    bool m_hiding = false;
    std::array<engine::Subscription, Missions::MissionPack::kMissionCount> m_missions;
    engine::Subscription m_assigned;
    // Missions of the current pack already announced: a completion is told
    // once, however often the mission reports it.
    std::vector<const Missions::Mission*> m_told;
    void Follow();
};

}  // namespace Game::UI

// The reveal shared by the missions popup and the pack panel: three mission
// widgets built from a template under a container, given the pack's missions,
// shown one after the other (the first wait in game time, the later ones in
// real time), one reveal at a time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "missions/CurrentMissionPack.h"
#include "ui/UIGameMission.h"

namespace Game::UI {

class MissionsReveal {
public:
    // Destroys what the container holds, then builds the widgets of missions
    // 2, 1, 0, each moved first: the children read 0, 1, 2 from the top and
    // the list holds them as 2, 1, 0.
    void CreateMissions(const engine::Template& widget, engine::GameObject* container,
                        Missions::CurrentMissionPack* pack);
    // List entry i gets the pack's mission i (entries hold 2, 1, 0).
    void UpdateMissions(Missions::CurrentMissionPack* pack);
    // Stops a running reveal and hides every widget at once.
    void ResetDisplay();
    void Start(float firstWait, float interval, std::function<void()> onEnd);
    bool running() const { return m_running; }
    // Advances the running reveal.
    void Tick(float scaledDt, float realDt);

    std::vector<engine::Ref<UIGameMission>> widgets;

private:
    bool m_running = false;
    int m_next = 0;
    float m_wait = 0;
    float m_interval = 0;
    bool m_first = true;
    std::function<void()> m_onEnd;
};

}  // namespace Game::UI

/*
 * Builds mission widgets from a template, gives them their missions and shows them one by one on a
 * timer. CreateMissions has to come first, since the other methods work on the list it fills.
 * Start arms the countdown, and Tick, called by the owner, does the showing and finally runs the
 * end callback. Start and ResetDisplay both drop a reveal in progress without calling its
 * callback.
 */
#include "ui/UIMissionsReveal.h"

namespace Game::UI {

void MissionsReveal::CreateMissions(const engine::Template& widget, engine::GameObject* container,
                                    Missions::CurrentMissionPack* pack) {
    widgets.clear();
    if (!container) return;
    // A copy of the child list, because destroying children changes the container's own.
    const std::vector<engine::Transform*> old = container->transform().children();
    for (engine::Transform* child : old) engine::DestroyImmediate(child->gameObject());
    for (int k = Missions::MissionPack::kMissionCount - 1; k >= 0; --k) {
        engine::GameObject* go = engine::Instantiate(widget, container);
        UIGameMission* w = go ? go->GetComponent<UIGameMission>() : nullptr;
        if (!w) continue;
        go->transform().SetAsFirstSibling();
        if (pack) w->mission((*pack)[k]);
        w->Hide(true);
        widgets.emplace_back(w);
    }
}

void MissionsReveal::UpdateMissions(Missions::CurrentMissionPack* pack) {
    if (!pack) return;
    const int n = static_cast<int>(widgets.size());
    // The order is reversed: of three entries, entry 0 gets mission 2 and entry 2 gets mission 0.
    for (int i = 0; i < n; ++i) {
        if (UIGameMission* w = widgets[static_cast<size_t>(i)].get())
            w->mission((*pack)[Missions::MissionPack::kMissionCount - 1 - i]);
    }
}

void MissionsReveal::ResetDisplay() {
    m_running = false;
    for (auto& w : widgets)
        if (UIGameMission* g = w.get()) g->Hide(true);
}

void MissionsReveal::Start(float firstWait, float interval, std::function<void()> onEnd) {
    ResetDisplay();
    m_running = true;
    m_first = true;
    m_wait = firstWait;
    m_interval = interval;
    m_next = 0;
    m_onEnd = std::move(onEnd);
}

void MissionsReveal::Tick(float scaledDt, float realDt) {
    if (!m_running) return;
    m_wait -= m_first ? scaledDt : realDt;
    // A long frame catches up: with both waits at 0.5, a first tick of 1.2 shows two widgets and
    // leaves 0.3 to wait.
    while (m_running && m_wait <= 0) {
        if (m_next >= static_cast<int>(widgets.size())) {
            m_running = false;
            if (m_onEnd) m_onEnd();
            return;
        }
        // Entries hold missions 2, 1, 0: the last entry is the top widget.
        const auto index = widgets.size() - 1 - static_cast<size_t>(m_next++);
        if (UIGameMission* w = widgets[index].get()) w->Show();
        m_first = false;
        m_wait += m_interval;
    }
}

}  // namespace Game::UI

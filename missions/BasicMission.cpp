// Counting mission: every occurrence of the event observes 1.
#include "missions/BasicMission.h"

namespace Game::Missions {

void BasicMission::Assign() {
    if (!assigned() && !m_gameEventListener.empty())
        BindCountedEvent(m_gameEventListener, {this, &BasicMission::OnEvent});
    Mission::Assign();
}

void BasicMission::Discard() {
    Mission::Discard();
    // Also when the mission was not assigned: a completed mission that was
    // loaded got bound and must stop listening now.
    UnbindCountedEvent();
}

void BasicMission::OnEvent() {
    LogProgression();
    UpdateValue(1.0f);
    LogCompletion();
}

}  // namespace Game::Missions

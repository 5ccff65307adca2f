// The mission model: value writes, the four update rules, completion, claim,
// assignment to a pack and the end of a scoped attempt.
#include "missions/Mission.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"

namespace Game::Missions {

// Keeps one mission's progress from assignment to claim. Load restores the saved state and calls
// Assign, which picks the update rule that UpdateValue later applies to each observed value. The
// rules write through the currentValue setter, which also decides completion unless the mission
// has a scope; then OnScopEnd decides it, keeps the best value and clears the current one for the
// next attempt. Completion, updates and claims are announced through three events, and Discard
// returns an assigned mission to zero.
std::string FormatMissionValue(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

Mission::~Mission() {
    UnbindCountedEvent();
    UnbindScope();
}

// ---- Values ----

void Mission::currentValue(float value) {
    // A completed mission's value is frozen.
    if (completed()) return;
    m_currentValue = value;
    // With a scope, completion is decided only when the scope ends.
    if (hasScope()) return;
    // The setter raises onCompleted inside this call, so its listeners run before the best value
    // is updated and before the rule raises onUpdated.
    completed(CheckCompleted());
    UpdateBestValue();
}

bool Mission::CheckCompleted() const {
    switch (m_completionType) {
        case ECompletionType::Superior: return m_currentValue >= m_targetValue;
        case ECompletionType::Inferior: return m_currentValue <= m_targetValue;
        case ECompletionType::Other: return false;
    }
    return false;
}

// Superior keeps the largest value seen and Inferior the smallest, both measured against the saved
// value already held; Other leaves the saved value as loaded or set.
void Mission::UpdateBestValue() {
    switch (m_completionType) {
        case ECompletionType::Superior:
            if (m_currentValue > m_savedValue) m_savedValue = m_currentValue;
            break;
        case ECompletionType::Inferior:
            if (m_currentValue < m_savedValue) m_savedValue = m_currentValue;
            break;
        case ECompletionType::Other: break;
    }
}

void Mission::RaiseUpdated() {
    if (onUpdated.Count() > 0) onUpdated.Invoke(this);
}

void Mission::AddValue(float value) {
    // The sum goes through the setter, so a completed mission keeps its value, yet onUpdated is
    // still raised.
    currentValue(m_currentValue + value);
    RaiseUpdated();
}

void Mission::OverrideValue(float value) {
    currentValue(value);
    RaiseUpdated();
}

void Mission::BestOverrideValue(float value) {
    if (value > m_currentValue) currentValue(value);
    RaiseUpdated();
}

void Mission::SmallestOverrideValue(float value) {
    if (value < m_currentValue) currentValue(value);
    RaiseUpdated();
}

void Mission::UpdateValue(float value) {
    // The pointer stays null until Assign has chosen a rule, so earlier observations are dropped.
    if (m_updateValue) (this->*m_updateValue)(value);
}

// ---- Completion and claim ----

void Mission::completed(bool value) {
    // Only a change from false to true raises onCompleted; writing true again is silent.
    const bool was = m_completed;
    m_completed = value;
    if (!was && value) OnCompleted();
}

void Mission::OnCompleted() {
    if (onCompleted.Count() > 0) onCompleted.Invoke(this);
}

void Mission::claimed(bool value) {
    if (!value) {
        m_claimed = false;
        return;
    }
    // A reward is claimed once: a second claim must not count (or pay) again.
    if (m_claimed) return;
    // Claiming an uncompleted mission leaves the flag false and raises nothing.
    m_claimed = completed();
    if (m_claimed) OnClaimed();
}

void Mission::OnClaimed() {
    if (onClaimed.Count() > 0) onClaimed.Invoke(this);
}

// ---- Lifecycle ----

void Mission::Assign() {
    if (m_assigned) {
        engine::log::Warning("Attempting to assign a Mission which is already asigned");
        return;
    }
    // A mission loaded as completed stops here: it stays unassigned, with no scope bound and no
    // rule chosen.
    if (completed()) return;
    m_assigned = true;
    engine::log::Info(m_name + " Mission - Assigned with value = " + FormatMissionValue(m_currentValue));
    if (hasScope() && !completed()) BindScope();
    switch (m_updateType) {
        case EUpdateType::Add: m_updateValue = &Mission::AddValue; break;
        case EUpdateType::Override: m_updateValue = &Mission::OverrideValue; break;
        case EUpdateType::Best: m_updateValue = &Mission::BestOverrideValue; break;
        case EUpdateType::Smallest: m_updateValue = &Mission::SmallestOverrideValue; break;
    }
}

void Mission::Discard() {
    if (!m_assigned) return;
    m_assigned = false;
    // The hard reset writes the fields directly, so discarding raises no event.
    Reset(true);
    UnbindScope();
}

void Mission::Load(const MissionData& missionData) {
    if (m_assigned) {
        engine::log::Warning("Attempting to load a Mission which is already asigned");
        return;
    }
    // The saved value seeds both the running value and the best one. The flags are written
    // directly too, so restoring a completed mission does not announce it again.
    m_currentValue = m_savedValue = missionData.value;
    m_completed = missionData.completed;
    m_claimed = missionData.claimed;
    Assign();
}

void Mission::Reset(bool hardReset) {
    if (hardReset) {
        m_completed = false;
        m_claimed = false;
        m_savedValue = 0.0f;
        m_currentValue = 0.0f;
        return;
    }
    if (completed()) return;
    UpdateBestValue();
    completed(CheckCompleted());
    m_claimed = false;
    m_currentValue = 0.0f;
}

void Mission::OnScopEnd() {
    if (completed()) return;
    completed(CheckCompleted());
    UpdateBestValue();
    // With Superior, a target of 10 and an attempt that reached 7, the saved value becomes 7 and
    // the current value returns to 0. A mission completed just above keeps its value, because the
    // soft reset returns early.
    Reset(false);
    // The attempt's end changed the values (best kept, current cleared):
    // listeners save and redraw as after any observation.
    RaiseUpdated();
}

// ---- Event bindings ----

void Mission::BindCountedEvent(Events::GameEventListener& listener, Callback<> handler) {
    if (m_countedBound || listener.empty()) return;
    // Holding the event and handler here lets the unbinding work without the subclass's listener,
    // which is already destroyed when the base destructor runs.
    m_countedEvent = listener.gameEvent;
    m_countedHandler = std::move(handler);
    listener.Bind(m_countedHandler);
    m_countedBound = true;
}

void Mission::UnbindCountedEvent() {
    if (!m_countedBound) return;
    if (Events::GameEvent* e = m_countedEvent.get()) e->RemoveListener(m_countedHandler);
    m_countedEvent.reset();
    m_countedBound = false;
}

void Mission::BindScope() {
    if (m_scopeBound) return;
    m_scopeEvent = m_scopeEndEvent.gameEvent;
    m_scopeEndEvent.Bind({this, &Mission::OnScopEnd});
    m_scopeBound = true;
}

void Mission::UnbindScope() {
    if (!m_scopeBound) return;
    if (Events::GameEvent* e = m_scopeEvent.get()) e->RemoveListener({this, &Mission::OnScopEnd});
    m_scopeEvent.reset();
    m_scopeBound = false;
}

// ---- Logs ----

void Mission::LogProgression() const {
    if (!m_log) return;
    engine::log::Info(m_name + " : Progression = " + FormatMissionValue(m_currentValue) + "/" +
                      FormatMissionValue(m_targetValue));
}

void Mission::LogCompletion() const {
    if (!m_log || !completed()) return;
    engine::log::Info(m_name + " : Completed = " + FormatMissionValue(m_currentValue) + "/" +
                      FormatMissionValue(m_targetValue));
}

}  // namespace Game::Missions

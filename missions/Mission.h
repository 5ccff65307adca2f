// A mission: a goal counted from one game event (pay 50 vehicles, reach
// level 10, ...) with a coin reward. Missions are content objects that live
// for the whole run and are shared by every pack and widget naming them; the
// subclasses say what one occurrence of their event is worth.
#pragma once

#include <cstdint>
#include <string>

#include "core/BigInteger.h"
#include "core/Callback.h"
#include "core/GameEvent.h"
#include "core/GameEventListener.h"
#include "data/MissionData.h"
#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

namespace Game::Missions {

class Mission : public engine::Object {
public:
    // How an observed value changes the current value.
    enum class EUpdateType : int32_t { Add = 0, Override = 1, Best = 2, Smallest = 3 };
    // When the current value counts as completed.
    enum class ECompletionType : int32_t { Superior = 0, Inferior = 1, Other = 2 };

    Mission() = default;
    // Leaves every game event it was bound to: the events outlive missions.
    ~Mission() override;

    // ---- Configured with the content ----
    std::string m_name;
    std::string m_description;
    float m_targetValue = 1.0f;
    EUpdateType m_updateType = EUpdateType::Add;
    ECompletionType m_completionType = ECompletionType::Superior;
    int32_t m_coinGain = 0;
    Events::GameEventListener m_scopeEndEvent;  // ends an attempt; may hold no event
    bool m_log = false;                         // log each observation

    // Raised with this mission: on completion, after every observation, on claim.
    engine::Event<Mission*> onCompleted;
    engine::Event<Mission*> onUpdated;
    engine::Event<Mission*> onClaimed;

    // ---- Properties ----
    const std::string& missionName() const { return m_name; }
    const std::string& description() const { return m_description; }
    float targetValue() const { return m_targetValue; }
    core::BigInteger coinGain() const { return core::BigInteger(m_coinGain); }
    bool hasScope() const { return !m_scopeEndEvent.empty(); }
    float savedValue() const { return m_savedValue; }
    void savedValue(float value) { m_savedValue = value; }
    float currentValue() const { return m_currentValue; }
    // Ignored once completed; without a scope it also decides completion.
    void currentValue(float value);
    virtual bool completed() const { return m_completed; }
    virtual void completed(bool value);
    bool claimed() const { return m_claimed; }
    // True claims the reward of a completed mission (once); false clears it.
    void claimed(bool value);
    bool assigned() const { return m_assigned; }
    // Applies the update rule chosen at assignment; nothing before that.
    void UpdateValue(float value);

    // ---- Operations ----
    virtual void Load(const MissionData& missionData);
    virtual void Assign();
    virtual void Discard();
    virtual void OnScopEnd();
    virtual void OnAssetLoaded() {}
    virtual void OnCompleted();
    virtual void OnClaimed();

    void Reset(bool hardReset);
    bool CheckCompleted() const;
    void UpdateBestValue();

    void AddValue(float value);
    void OverrideValue(float value);
    void BestOverrideValue(float value);
    void SmallestOverrideValue(float value);

    // The application services the mission reads the player from; the main
    // scene binds them each time it is built.
    void Bind(const Services& services) { m_services = services; }

protected:
    Services m_services;

    // The subclasses' counted event. Binding is idempotent and remembered
    // here, so the destructor can leave the event whichever subclass bound it.
    void BindCountedEvent(Events::GameEventListener& listener, Callback<> handler);
    void UnbindCountedEvent();
    bool countedEventBound() const { return m_countedBound; }

    // The log lines around one observation (only when m_log is set).
    void LogProgression() const;
    void LogCompletion() const;

private:
    void BindScope();
    void UnbindScope();
    void RaiseUpdated();

    float m_currentValue = 0.0f;
    bool m_completed = false;
    bool m_claimed = false;
    float m_savedValue = 0.0f;
    void (Mission::*m_updateValue)(float) = nullptr;
    bool m_assigned = false;

    engine::Ref<Events::GameEvent> m_countedEvent;
    Callback<> m_countedHandler;
    bool m_countedBound = false;
    engine::Ref<Events::GameEvent> m_scopeEvent;
    bool m_scopeBound = false;
};

// Formats a mission value for the logs: whole numbers without decimals.
std::string FormatMissionValue(float value);

}  // namespace Game::Missions

// The simulated social analytics SDK: its delayed start-up, run by an engine
// system on the main thread, and its event log lines.
#include "sdk/sim/SimSocialAnalytics.h"

#include "core/RunState.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "sdk/sim/EventLog.h"
#include "sdk/sim/SimSettings.h"

namespace SDKBundle::sim {

namespace {

constexpr const char* kSystemName = "sim-social-analytics-init";

struct State {
    bool initialized = false;
    bool pending = false;
    bool willFail = false;
    double remaining = 0;
    int activations = 0;
    SimSocialAnalytics::InitDelegate onInit;
    SimSocialAnalytics::HideDelegate onHide;
    // A run that ends with the initialisation still pending takes its
    // countdown along.
    ~State() {
        if (pending) engine::Engine::Get().RemoveSystem(kSystemName);
    }
};

State& S() { return core::CurrentRun<State>(); }

}  // namespace

bool SimSocialAnalytics::IsInitialized() { return S().initialized; }
bool SimSocialAnalytics::initPending() { return S().pending; }
int SimSocialAnalytics::activateCount() { return S().activations; }

void SimSocialAnalytics::Init(InitDelegate onInitComplete, HideDelegate onHideGame) {
    auto& s = S();
    s.onInit = std::move(onInitComplete);
    s.onHide = std::move(onHideGame);
    if (s.pending) return;
    s.pending = true;
    s.willFail = SimSettings::socialInitFails();
    s.remaining = SimSettings::socialInitDelaySeconds();
    // Completion always comes on a later frame, never inside the Init call.
    engine::Engine::Get().AddSystem(engine::Phase::Update, kSystemName, [] { Tick(); });
}

void SimSocialAnalytics::Tick() {
    auto& s = S();
    if (!s.pending) return;
    s.remaining -= engine::Time::unscaledDeltaTime();
    if (s.remaining > 0) return;
    s.pending = false;
    if (!s.willFail) s.initialized = true;
    engine::Engine::Get().RemoveSystem(kSystemName);
    // The handler may start another Init; take it out first.
    auto handler = s.onInit;
    if (handler) handler();
}

void SimSocialAnalytics::ActivateApp() {
    if (!S().initialized) return;
    ++S().activations;
}

void SimSocialAnalytics::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                     const nlohmann::json& parameters) {
    if (!S().initialized) return;
    nlohmann::json params = parameters.is_object() ? parameters : nlohmann::json::object();
    if (valueToSum) params["_valueToSum"] = *valueToSum;
    EventLog::Append("social", logEvent, params);
}

void SimSocialAnalytics::SimulateFullScreenInterface(bool isGameShown) {
    auto handler = S().onHide;
    if (handler) handler(isGameShown);
}

}  // namespace SDKBundle::sim

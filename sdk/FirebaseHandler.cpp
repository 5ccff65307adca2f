// The analytics-service wrapper: dependency check, stored events, remote
// configuration. SDK reports from worker threads are posted to the queue and
// handled on the main thread in Update.
#include "sdk/FirebaseHandler.h"

#include "sdk/SDKBundleLogs.h"

namespace SDKBundle {

namespace {
sim::SimAnalyticsService::Parameters ToSdk(const std::vector<FirebaseParameter>& parameters) {
    sim::SimAnalyticsService::Parameters out;
    out.reserve(parameters.size());
    for (const auto& p : parameters) out.emplace_back(p.name, p.value);
    return out;
}
}  // namespace

FirebaseHandler::FirebaseHandler() {
    storedEvent.clear();
    std::weak_ptr<MainThreadQueue> queue = m_queue;
    sim::SimAnalyticsService::CheckAndFixDependenciesAsync([queue, this](sim::DependencyStatus status) {
        // Worker thread: only hand the result over. The queue is closed
        // when this handler goes away, so `this` is never reached late.
        if (auto q = queue.lock()) q->Post([this, status] { OnDependencyCheck(status); });
    });
}

FirebaseHandler::~FirebaseHandler() { m_queue->Close(); }

size_t FirebaseHandler::Update() { return m_queue->Drain(); }

void FirebaseHandler::OnDependencyCheck(sim::DependencyStatus status) {
    if (status != sim::DependencyStatus::Available) {
        SDKBundleLogs::LogError("Could not resolve all Firebase dependencies: " +
                                std::string(sim::DependencyStatusName(status)));
        return;
    }
    app = sim::SimAnalyticsService::DefaultInstance();
    fireBaseReady = true;
    auto stored = std::move(storedEvent);
    storedEvent.clear();
    for (const auto& [name, parameters] : stored) LogEvent(name, parameters);

    std::weak_ptr<MainThreadQueue> queue = m_queue;
    sim::SimAnalyticsService::FetchAsync([queue, this](bool) {
        if (auto q = queue.lock()) {
            q->Post([this] {
                if (callbacks) callbacks->FetchComplete();
            });
        }
    });
    sim::SimAnalyticsService::SetDeveloperMode(true);
}

void FirebaseHandler::LogEvent(const std::string& eventName,
                               const std::optional<std::vector<FirebaseParameter>>& parameters) {
    if (!fireBaseReady) {
        storedEvent.emplace_back(eventName, parameters);
        return;
    }
    if (parameters) {
        sim::SimAnalyticsService::LogEvent(eventName, ToSdk(*parameters));
    } else {
        sim::SimAnalyticsService::LogEvent(eventName);
    }
}

void FirebaseHandler::SetDefaultConfig(const std::map<std::string, std::string>& defaults) {
    sim::SimAnalyticsService::SetDefaults(defaults);
}

bool FirebaseHandler::ActivateConfig() {
    if (!fireBaseReady) return false;
    return sim::SimAnalyticsService::ActivateFetched();
}

std::string FirebaseHandler::GetConfigElement(const std::string& key) const {
    if (!fireBaseReady) return {};
    return sim::SimAnalyticsService::GetValue(key);
}

}  // namespace SDKBundle

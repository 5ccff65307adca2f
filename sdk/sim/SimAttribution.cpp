// The simulated attribution SDK: configuration, start, and its event queue.
#include "sdk/sim/SimAttribution.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "engine/core/Log.h"
#include "sdk/sim/EventLog.h"

namespace SDKBundle::sim {

namespace {

// Belongs to the current run, which core::CurrentRun<State>() looks up on every access. The key
// and the id must both be set before InitSDK can succeed; until then queued keeps the events in
// sending order, duplicates included.
struct State {
    std::string devKey;
    std::string appId;
    bool started = false;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> queued;
};

State& S() { return core::CurrentRun<State>(); }

void Write(const std::string& name, const std::map<std::string, std::string>& values) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [k, v] : values) params[k] = v;
    EventLog::Append("attribution", name, params);
}

}  // namespace

void SimAttribution::SetDeveloperKey(const std::string& devKey) { S().devKey = devKey; }
void SimAttribution::SetAppId(const std::string& appId) { S().appId = appId; }

// Compares the given key with the one stored by SetDeveloperKey, so both setters have to run
// first. A refused start leaves the queue as it was, and a later matching call still writes it
// out.
bool SimAttribution::InitSDK(const std::string& devKey) {
    auto& s = S();
    if (devKey.empty() || devKey != s.devKey || s.appId.empty()) {
        engine::log::Error("attribution: cannot start without a matching developer key and an application id");
        return false;
    }
    s.started = true;
    // Moving leaves the vector in a valid but unspecified state, so it is cleared explicitly; a
    // repeated InitSDK then finds nothing to write twice.
    auto queued = std::move(s.queued);
    s.queued.clear();
    for (const auto& [name, values] : queued) Write(name, values);
    return true;
}

void SimAttribution::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) {
    auto& s = S();
    if (!s.started) {
        s.queued.emplace_back(eventName, values);
        return;
    }
    Write(eventName, values);
}

bool SimAttribution::started() { return S().started; }
const std::string& SimAttribution::appId() { return S().appId; }
size_t SimAttribution::queuedCount() { return S().queued.size(); }
}  // namespace SDKBundle::sim

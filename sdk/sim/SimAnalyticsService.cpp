// The simulated analytics-service SDK: worker threads for its asynchronous
// calls, the remote configuration store, and its event log lines.
#include "sdk/sim/SimAnalyticsService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "engine/core/Log.h"
#include "sdk/sim/EventLog.h"
#include "sdk/sim/SimSettings.h"

namespace SDKBundle::sim {

namespace {

// Imitates an analytics SDK whose slow calls finish on worker threads, or on the browser's event
// loop in a page. State is kept per game run and holds the threads and three value maps. A fetch
// fills `fetched`, ActivateFetched copies that to `active`, and GetValue reads `active` before
// `defaults`. Settings are read on the calling thread before a worker starts. Events skip this
// state and go straight to EventLog. The lower-case names in this table are the ones accepted as
// setting text.
constexpr std::pair<DependencyStatus, std::string_view> kStatusNames[] = {
    {DependencyStatus::Available, "available"},
    {DependencyStatus::UnavailableDisabled, "disabled"},
    {DependencyStatus::UnavailableInvalid, "invalid"},
    {DependencyStatus::UnavailableMissing, "missing"},
    {DependencyStatus::UnavailablePermission, "permission"},
    {DependencyStatus::UnavailableUpdaterequired, "updaterequired"},
    {DependencyStatus::UnavailableUpdating, "updating"},
    {DependencyStatus::UnavailableOther, "other"},
};

struct State {
    std::mutex mutex;  // guards everything below; workers touch `fetched`
    std::vector<std::thread> workers;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    bool hasFetched = false;
    bool developerMode = false;
    SimServiceApp app;

    // Joins before the members go away: workers hold a pointer to this State, and destroying a
    // std::thread that is still joinable ends the program.
    ~State() { Join(); }
    void Join() {
        std::vector<std::thread> pending;
        {
            std::lock_guard lock(mutex);
            // The threads are moved out so that the joins happen without the lock. A fetch worker
            // needs the same mutex to store its values, and joining it while holding the lock
            // would deadlock.
            pending.swap(workers);
        }
        // Waits out any delay still running, so a worker started with 2000 ms can hold this call
        // for up to two seconds.
        for (auto& t : pending) t.join();
    }
};

State& S() { return core::CurrentRun<State>(); }

// Runs `job` after `delayMs` as the vendor's SDK would: on a thread of its
// own. A page has no threads: there the browser's event loop runs it after
// the delay, on the main thread, which the completions are brought to anyway.
void StartWorker(int delayMs, std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    // The browser call takes a plain function pointer and one void pointer, so the closure travels
    // on the heap; the unique_ptr in the callback frees it after the run.
    auto* pending = new std::function<void()>(std::move(job));
    emscripten_async_call(
        [](void* p) {
            std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(p));
            (*run)();
        },
        pending, std::max(0, delayMs));
#else
    auto& s = S();
    // Held while the thread is added, so that Join cannot swap the vector halfway through.
    std::lock_guard lock(s.mutex);
    s.workers.emplace_back([delayMs, job = std::move(job)] {
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        job();
    });
#endif
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators.
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [status, name] : kStatusNames) {
        // Case is ignored but nothing is trimmed: "Missing" matches, while " missing" and the
        // longer "UnavailableMissing" do not.
        if (lower == name) return status;
    }
    return std::nullopt;
}

std::string DependencyStatusNames() {
    std::string out;
    for (const auto& [status, name] : kStatusNames) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

void SimAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    const int delayMs = SimSettings::serviceDependencyDelayMs();
    const DependencyStatus status =
        ParseDependencyStatus(SimSettings::serviceDependencyStatus()).value_or(DependencyStatus::UnavailableOther);
    StartWorker(delayMs, [status, onDone = std::move(onDone)] {
        // Runs on the worker thread outside a page, so a callback that touches main-thread objects
        // has to hand the result over itself.
        if (onDone) onDone(status);
    });
}

SimServiceApp* SimAnalyticsService::DefaultInstance() { return &S().app; }

void SimAnalyticsService::LogEvent(const std::string& name) { LogEvent(name, {}); }

void SimAnalyticsService::LogEvent(const std::string& name, const Parameters& parameters) {
    // Starts as an object because a default json value is null; without parameters the line then
    // carries {}.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    EventLog::Append("service", name, params);
}

void SimAnalyticsService::SetDefaults(const std::map<std::string, std::string>& defaults) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.defaults = defaults;
}

void SimAnalyticsService::FetchAsync(std::function<void(bool)> onDone) {
    const int delayMs = SimSettings::serviceFetchDelayMs();
    const std::string configText = SimSettings::serviceRemoteConfig();
    // The worker keeps the state of the run that asked: another thread has
    // no current run of its own.
    StartWorker(delayMs, [configText, state = &S(), onDone = std::move(onDone)] {
        std::map<std::string, std::string> values;
        // With exceptions turned off, bad text yields a discarded value, which is handled as a
        // failed fetch.
        const auto parsed = nlohmann::json::parse(configText, nullptr, false);
        const bool ok = !parsed.is_discarded() && parsed.is_object();
        if (ok) {
            for (const auto& [key, value] : parsed.items()) {
                // Strings are stored without their quotes and other values as JSON text: "a"
                // becomes a, 5 becomes "5", true becomes "true".
                values[key] = value.is_string() ? value.get<std::string>() : value.dump();
            }
            auto& s = *state;
            std::lock_guard lock(s.mutex);
            // Replaces the whole map, so keys absent from the new configuration disappear. A
            // failed fetch leaves the earlier values and hasFetched as they were.
            s.fetched = std::move(values);
            s.hasFetched = true;
        }
        // The lock ended with the block above, so the callback does not run with the mutex held.
        if (onDone) onDone(ok);
    });
}

bool SimAnalyticsService::ActivateFetched() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Before the first successful fetch nothing changes. Afterwards each call returns true, even
    // when the values are the same as before.
    if (!s.hasFetched) return false;
    s.active = s.fetched;
    return true;
}

std::string SimAnalyticsService::GetValue(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // With default "1" and fetched "2" the result is "1" until ActivateFetched, then "2". An
    // unknown key gives an empty string, just like a key stored empty.
    if (auto it = s.active.find(key); it != s.active.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return {};
}

void SimAnalyticsService::SetDeveloperMode(bool on) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.developerMode = on;
}

bool SimAnalyticsService::developerMode() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.developerMode;
}

// Must not be called from inside a worker's job, since a thread cannot join itself. In a page
// there are no threads, so it returns without waiting for pending callbacks.
void SimAnalyticsService::JoinWorkers() { S().Join(); }

}  // namespace SDKBundle::sim

// The simulated analytics, remote-configuration and crash-reporting SDK. Like
// the real thing it answers its dependency check and its configuration
// fetches on its own worker threads; events it logs go to the event log under
// the target "service".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SDKBundle::sim {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);
// "available", "missing", ... (the status name without "Unavailable", lower case).
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text);
std::string DependencyStatusNames();

// The SDK's default application.
struct SimServiceApp {
    std::string name = "[DEFAULT]";
};

class SimAnalyticsService {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // Runs the check on a worker thread and calls `onDone` there. The delay
    // and result come from the settings, read on the calling thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
    static SimServiceApp* DefaultInstance();

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const Parameters& parameters);

    // Remote configuration.
    static void SetDefaults(const std::map<std::string, std::string>& defaults);
    // Fetches on a worker thread; `onDone(success)` is called there.
    static void FetchAsync(std::function<void(bool)> onDone);
    static bool ActivateFetched();
    // Activated value, else the default, else empty.
    static std::string GetValue(const std::string& key);
    static void SetDeveloperMode(bool on);
    static bool developerMode();

    // Waits for every worker thread (at exit and between tests).
    static void JoinWorkers();
};

}  // namespace SDKBundle::sim

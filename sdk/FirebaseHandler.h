// `FirebaseHandler`: the analytics-service wrapper with its remote
// configuration. The SDK reports its dependency check and its fetches from
// its own threads; those reports are handed to the main thread (the queue is
// drained every frame by the SDK bundle manager), so the ready flag and the
// stored events are only ever touched on the main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/IFirebaseCallbacks.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/sim/SimAnalyticsService.h"

namespace SDKBundle {

struct FirebaseParameter {
    std::string name;
    std::string value;
    bool operator==(const FirebaseParameter&) const = default;
};

class FirebaseHandler {
public:
    bool fireBaseReady = false;
    sim::SimServiceApp* app = nullptr;
    IFirebaseCallbacks* callbacks = nullptr;
    std::vector<std::pair<std::string, std::optional<std::vector<FirebaseParameter>>>> storedEvent;

    // Starts the SDK's dependency check.
    FirebaseHandler();
    ~FirebaseHandler();
    FirebaseHandler(const FirebaseHandler&) = delete;
    FirebaseHandler& operator=(const FirebaseHandler&) = delete;

    void LogEvent(const std::string& eventName, const std::optional<std::vector<FirebaseParameter>>& parameters);
    void SetCallback(IFirebaseCallbacks* target) { callbacks = target; }
    void SetDefaultConfig(const std::map<std::string, std::string>& defaults);
    bool ActivateConfig();
    std::string GetConfigElement(const std::string& key) const;

    // Runs the SDK reports that arrived from its threads. Main thread only.
    size_t Update();
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return m_queue; }

private:
    void OnDependencyCheck(sim::DependencyStatus status);
    std::shared_ptr<MainThreadQueue> m_queue = std::make_shared<MainThreadQueue>();
};

}  // namespace SDKBundle

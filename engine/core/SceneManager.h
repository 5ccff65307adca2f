// Scenes are builder functions registered by name; the build index is the
// registration order. A switch happens at the end of the frame it was asked
// in: every object not marked DontDestroyOnLoad is destroyed (full
// lifecycle), then the new scene's builder runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Events.h"
#include "engine/core/Routine.h"

namespace engine {

// Returned by LoadSceneAsync; co_await it from a routine. Owned by the scene
// manager and valid until Engine::StartFreshWorld.
class AsyncOperation : public Awaitable {
public:
    bool isDone = false;
    float progress = 0;  // 0.9 while held back by allowSceneActivation, 1 when done
    bool allowSceneActivation = true;
    bool failed = false;  // unknown scene: done at once, nothing loaded
    std::string sceneName;
    bool Ready() override { return isDone; }
};

class SceneManager {
public:
    // A second registration of the same name replaces the builder and keeps
    // the build index.
    static void Register(std::string name, std::function<void()> build);
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);  // empty if out of range
    // Unknown names and indices are logged and ignored.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static AsyncOperation* LoadSceneAsync(std::string_view name);
    static AsyncOperation* LoadSceneAsync(int buildIndex);
    static std::string activeSceneName();
    static int activeSceneBuildIndex();  // -1 before the first load
    // Switches at once, outside the frame loop (start-up, tests).
    static bool LoadSceneImmediate(std::string_view name);

    static inline Event<std::string> sceneLoaded;
};

}  // namespace engine

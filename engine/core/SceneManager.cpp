// Scene registry and the end-of-frame switch.
#include "engine/core/SceneManager.h"

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Scenes, the active index and a queue of load requests live in one function-local state reached
// through S(). LoadScene and LoadSceneAsync resolve the scene when they are called and only append
// a request, so a scene must be registered before it is asked for. RunSceneSwitch takes at most
// one request per call and hands it to Switch, which destroys the old objects, runs the builder
// and then raises sceneLoaded. LoadSceneImmediate bypasses the queue and calls Switch directly.
struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

// The index was checked when the request was queued. op points into SceneState::ops, which owns
// it.
struct Request {
    int index;
    AsyncOperation* op;  // may be null for a plain LoadScene
};

struct SceneState {
    std::vector<SceneEntry> scenes;
    int active = -1;
    std::deque<Request> queue;
    std::vector<std::unique_ptr<AsyncOperation>> ops;
    bool switching = false;
};

SceneState& S() {
    static SceneState s;
    return s;
}

// The position found is also the build index: with "Menu" and "Game" registered in that order,
// "Game" gives 1. Returns -1 for an unknown name.
int IndexOf(std::string_view name) {
    auto& v = S().scenes;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) return static_cast<int>(i);
    return -1;
}

AsyncOperation* NewOp(std::string name) {
    auto op = std::make_unique<AsyncOperation>();
    op->sceneName = std::move(name);
    // Read before the move below empties op. The object stays at this address when the vector
    // grows.
    AsyncOperation* raw = op.get();
    // Kept for the whole run: a routine may still hold the pointer after the
    // load finished, and scene loads are few.
    S().ops.push_back(std::move(op));
    return raw;
}

void Switch(int index) {
    auto& s = S();
    s.switching = true;
    // Runs before the active index changes, so OnDestroy hooks still see the old scene as active.
    // Passing false spares persistent roots.
    detail::World::Get().DestroyAll(false);
    s.active = index;
    // A copy, because the builder may call Register, which can reallocate the vector or replace
    // the very function that is running.
    const SceneEntry entry = s.scenes[static_cast<size_t>(index)];
    log::Info("loading scene '" + entry.name + "'");
    // A std::exception from the builder is logged but undoes nothing: what was built so far stays,
    // the index stays active and sceneLoaded still fires.
    try {
        if (entry.build) entry.build();
    } catch (const std::exception& e) {
        log::Error("exception while building scene '" + entry.name + "': " + e.what());
    }
    s.switching = false;
    SceneManager::sceneLoaded.Invoke(entry.name);
}

}  // namespace

void SceneManager::Register(std::string name, std::function<void()> build) {
    int i = IndexOf(name);
    if (i >= 0) {
        S().scenes[static_cast<size_t>(i)].build = std::move(build);
        return;
    }
    S().scenes.push_back({std::move(name), std::move(build)});
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().scenes.size()); }
std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
    return S().scenes[static_cast<size_t>(buildIndex)].name;
}

void SceneManager::LoadScene(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) {
        log::Error("LoadScene: no scene named '" + std::string(name) + "'");
        return;
    }
    S().queue.push_back({i, nullptr});
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        log::Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    S().queue.push_back({buildIndex, nullptr});
}

AsyncOperation* SceneManager::LoadSceneAsync(std::string_view name) {
    // Created before the lookup so the caller gets an operation to await even for an unknown name;
    // that one is already done, so the wait ends.
    AsyncOperation* op = NewOp(std::string(name));
    int i = IndexOf(name);
    if (i < 0) {
        log::Error("LoadSceneAsync: no scene named '" + std::string(name) + "'");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    S().queue.push_back({i, op});
    return op;
}

AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        AsyncOperation* op = NewOp("");
        log::Error("LoadSceneAsync: no scene at build index " + std::to_string(buildIndex));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    // Going back through the name finds the same index, since Register keeps names unique.
    return LoadSceneAsync(S().scenes[static_cast<size_t>(buildIndex)].name);
}

std::string SceneManager::activeSceneName() {
    int a = S().active;
    return a >= 0 ? S().scenes[static_cast<size_t>(a)].name : std::string();
}

int SceneManager::activeSceneBuildIndex() { return S().active; }

bool SceneManager::LoadSceneImmediate(std::string_view name) {
    int i = IndexOf(name);
    if (i < 0) {
        log::Error("LoadScene: no scene named '" + std::string(name) + "'");
        return false;
    }
    // Leaves the queue alone, so requests made earlier still run at later RunSceneSwitch calls.
    Switch(i);
    return true;
}

namespace detail {

void RunSceneSwitch() {
    auto& s = S();
    // One switch per frame: a second request waits for the next frame so
    // the first scene gets at least one frame.
    if (s.queue.empty() || s.switching) return;
    Request r = s.queue.front();
    // A held request stays at the front, and those queued behind it wait too.
    if (r.op && !r.op->allowSceneActivation) {
        r.op->progress = 0.9f;
        return;
    }
    // Removed before the switch, so a LoadScene made by the builder or a listener joins the queue
    // behind it and is kept for a later call.
    s.queue.pop_front();
    if (r.index < 0 || r.index >= static_cast<int>(s.scenes.size())) return;
    Switch(r.index);
    // Set only after the builder and the sceneLoaded listeners have run, so a routine waiting on
    // the operation resumes with the scene in place.
    if (r.op) {
        r.op->progress = 1.0f;
        r.op->isDone = true;
    }
}

void ResetScenes() {
    auto& s = S();
    s.scenes.clear();
    s.active = -1;
    s.queue.clear();
    // Pointers returned by LoadSceneAsync become invalid here; the queue, which refers to them,
    // has just been emptied.
    s.ops.clear();
    s.switching = false;
    SceneManager::sceneLoaded.Clear();
}

}  // namespace detail

}  // namespace engine

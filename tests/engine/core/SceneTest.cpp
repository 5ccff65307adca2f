// Scene registry, switches at the end of the frame and persistent objects.
#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Probe;

namespace {

// Registers two small scenes and checks when a switch between them takes effect. Building a scene
// creates an object with a Probe, so its creation and destruction show up in the shared call
// record, while a subscription notes the name of each scene loaded. Requests made with LoadScene
// or LoadSceneAsync wait for the end of a frame, so the tests step the engine between asking and
// checking. LoadSceneImmediate switches at once and sets the starting point.
class Scenes : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The order of registration gives the build index: Init is 0 and Main is 1. Tests below
        // load by these numbers.
        SceneManager::Register("Init", [this] {
            ++initBuilds;
            GameObject::Create("initObject")->AddComponent<Probe>("init");
        });
        SceneManager::Register("Main", [] { GameObject::Create("mainObject")->AddComponent<Probe>("main"); });
        subs.Add(SceneManager::sceneLoaded.Subscribe([this](const std::string& n) { loaded.push_back(n); }));
    }
    int initBuilds = 0;
    std::vector<std::string> loaded;
    // Declared after loaded and so destroyed before it, because the handler kept here writes into
    // that vector.
    SubscriptionBag subs;
};

TEST_F(Scenes, SwitchDestroysSceneObjectsKeepsPersistentOnes) {
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Init"));
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* keeperChild = GameObject::Create("keeperChild", keeper);
    DontDestroyOnLoad(keeperChild);  // marks the root
    // A Ref turns false when its object is destroyed, so it can be tested after the switch, where
    // a raw pointer would dangle.
    Ref<GameObject> initObj(GameObject::Find("initObject"));
    E().Step();

    SceneManager::LoadScene("Main");
    EXPECT_TRUE(initObj) << "the switch waits for the end of the frame";
    E().Step();
    EXPECT_FALSE(initObj);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("keeperChild"), nullptr);
    EXPECT_NE(GameObject::Find("mainObject"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    EXPECT_THAT(loaded, ::testing::ElementsAre("Init", "Main"));
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "init.OnDestroy"), Calls().end());
}

Routine LoadAndReport(std::vector<std::string>* out) {
    AsyncOperation* op = SceneManager::LoadSceneAsync("Main");
    out->push_back("requested@" + std::to_string(Time::frameCount()));
    co_await *op;
    out->push_back("done@" + std::to_string(Time::frameCount()) + " active=" + SceneManager::activeSceneName());
}

TEST_F(Scenes, AsyncLoadCompletesAtTheEndOfTheFrame) {
    SceneManager::LoadSceneImmediate("Init");
    GameObject* loader = GameObject::Create("loader");
    // Without this the switch would destroy the loader, and with it the routine that waits for the
    // result.
    DontDestroyOnLoad(loader);
    std::vector<std::string> out;
    auto* c = loader->AddComponent<Component>();
    E().Step();  // frame 1
    c->StartCoroutine(LoadAndReport(&out));
    // The request was made between steps, while the count was still 1. The switch comes after this
    // frame's routines were polled, so the waiting one sees it only in frame 3.
    E().Step();  // frame 2: switch at its end
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    E().Step();  // frame 3: the routine sees it done
    EXPECT_THAT(out, ::testing::ElementsAre("requested@1", "done@3 active=Main"));
}

TEST_F(Scenes, ActivationCanBeHeldBack) {
    SceneManager::LoadSceneImmediate("Init");
    AsyncOperation* op = SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    E().StepFrames(3);
    EXPECT_FALSE(op->isDone);
    // The load stops at 0.9 for as long as activation is held back, however many frames pass.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Init");
    op->allowSceneActivation = true;
    E().Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
}

TEST_F(Scenes, UnknownScenesAreReportedNotLoaded) {
    SceneManager::LoadSceneImmediate("Init");
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    AsyncOperation* op = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    // Gives a wrongly queued switch its chance to happen at the end of a frame. The build count of
    // 1 also shows that Init was not simply loaded again.
    E().Step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Init");
    EXPECT_EQ(initBuilds, 1);
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Nowhere"));
}

}  // namespace

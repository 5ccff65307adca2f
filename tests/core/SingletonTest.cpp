// Scene-wide single instances: the first component registers, a second one
// in the same scene destroys its object, the next scene's one takes over.
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace {

// Checks which component counts as the scene-wide instance as objects are created, destroyed and
// replaced by a scene change. Manager counts the Awake runs that get past the duplicate check. The
// tests create it on new objects, run a frame with Step so that pending destruction and scene
// loads happen, then read Instance().
class Manager : public Game::Singleton<Manager> {
public:
    int awakeBodies = 0;
    void Awake() override {
        // The base call has to come first: it decides whether this component is a duplicate, which
        // the next line reads.
        Singleton::Awake();
        if (isDuplicate()) return;
        ++awakeBodies;
    }
};

class SingletonTest : public ::testing::Test {
protected:
    // A fresh world on both sides keeps an instance from one test out of the next.
    void SetUp() override { engine::Engine::StartFreshWorld(); }
    void TearDown() override { engine::Engine::StartFreshWorld(); }
};

TEST_F(SingletonTest, NoInstanceBeforeCreation) { EXPECT_EQ(Manager::Instance(), nullptr); }

TEST_F(SingletonTest, SecondInstanceInTheSameSceneDestroysItsObject) {
    auto* first = engine::GameObject::Create("first")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->awakeBodies, 1);

    // Held through a Ref because it reads as empty once the object is destroyed, which a raw
    // pointer cannot show.
    engine::Ref<engine::GameObject> secondObject = engine::GameObject::Create("second");
    auto* second = secondObject->AddComponent<Manager>();
    EXPECT_TRUE(second->isDuplicate());
    EXPECT_EQ(second->awakeBodies, 0);
    EXPECT_EQ(Manager::Instance(), first);
    engine::Engine::Get().Step();
    EXPECT_FALSE(secondObject);  // destroyed at the end of the frame
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(SingletonTest, NextScenesComponentBecomesTheInstance) {
    Manager* built = nullptr;
    int builds = 0;
    auto build = [&] {
        ++builds;
        built = engine::GameObject::Create("m")->AddComponent<Manager>();
    };
    engine::SceneManager::Register("one", build);
    engine::SceneManager::Register("two", build);
    engine::SceneManager::LoadScene("one");
    engine::Engine::Get().Step();
    ASSERT_EQ(builds, 1);
    // Taken before the second load, since build overwrites the built pointer.
    engine::Ref<Manager> inOne = built;
    EXPECT_EQ(Manager::Instance(), inOne.get());

    engine::SceneManager::LoadScene("two");
    engine::Engine::Get().Step();
    ASSERT_EQ(builds, 2);
    EXPECT_FALSE(inOne);  // the first scene's manager is gone
    EXPECT_FALSE(built->isDuplicate());
    EXPECT_EQ(built->awakeBodies, 1);
    EXPECT_EQ(Manager::Instance(), built);
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsNone) {
    auto* go = engine::GameObject::Create("m");
    go->AddComponent<Manager>();
    engine::Destroy(go);
    engine::Engine::Get().Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
    // The slot is free again, so this one registers and is not a duplicate.
    auto* next = engine::GameObject::Create("n")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), next);
}

}  // namespace

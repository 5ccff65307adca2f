// Searches by type and world poses against what a walk over everything
// finds, through creation, hiding, renewing, destroying and moving parents.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/GameObject.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Checks two things the engine must keep right while objects change: the order in which searches
// by type find components, and the world pose worked out through a chain of parents. The two
// classes derived from this one let a search for the base mix several types, and the name tells
// the results apart. The pose test changes one link of the chain at a time and reads the world
// position after each change, so a stale value would show at once.
struct Base : Component {
    explicit Base(std::string n) : name(std::move(n)) {}
    std::string name;
};
struct Left : Base {
    using Base::Base;
};
struct Right : Base {
    using Base::Base;
};

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (Base* b : GameObject::FindObjectsOfType<Base>()) out.push_back(b->name);
    return out;
}

class Search : public enginetest::EngineTest {};

TEST_F(Search, ResultsOfSeveralClassesKeepCreationOrderThroughHidingRenewingAndDestroying) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Left>("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Right>("b");
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Left>("c");
    Right* d = GameObject::Create("d")->AddComponent<Right>("d");
    EXPECT_THAT(Names(), ElementsAre("a", "b", "c", "d"));
    EXPECT_EQ(GameObject::FindObjectOfType<Base>()->name, "a");

    // Two ways of hiding, one through the object and one through the component alone. Both must
    // take the component out of the results.
    a->SetActive(false);
    d->SetEnabled(false);
    EXPECT_THAT(Names(), ElementsAre("b", "c"));
    EXPECT_EQ(GameObject::FindObjectOfType<Base>()->name, "b");
    EXPECT_EQ(GameObject::FindObjectOfType<Left>()->name, "c");

    // A renewed object is met last, as a new one would be; renewing often
    // leaves gaps that are squeezed out on the way.
    a->SetActive(true);
    d->SetEnabled(true);
    // Even steps renew b and odd steps a, so the last two renewals are b at 38 and a at 39. That
    // puts b before a at the end, behind c and d, which were never renewed.
    for (int i = 0; i < 40; ++i) Renew(i % 2 ? a : b);
    EXPECT_THAT(Names(), ElementsAre("c", "d", "b", "a"));
    EXPECT_EQ(GameObject::FindObjectOfType<Right>()->name, "d");

    Destroy(c);
    // Destroy is deferred, so c leaves the results only once the frame has been stepped.
    E().Step();
    EXPECT_THAT(Names(), ElementsAre("d", "b", "a"));
    // A class first met after it had no live components any more.
    GameObject::Create("e")->AddComponent<Left>("e");
    EXPECT_THAT(Names(), ElementsAre("d", "b", "a", "e"));
    Destroy(a);
    Destroy(GameObject::Find("e"));
    E().Step();
    EXPECT_EQ(GameObject::FindObjectOfType<Left>(), nullptr);
    EXPECT_TRUE(GameObject::FindObjectsOfType<Left>().empty());
    EXPECT_THAT(Names(), ElementsAre("d", "b"));
}

class Pose : public enginetest::EngineTest {};

TEST_F(Pose, AKeptWorldPoseFollowsEveryChangeAboveIt) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    leaf->transform().localPosition = {1, 0, 0};
    auto at = [&] { return leaf->transform().position(); };
    // Compares x and y only, with a small tolerance for the rounding that rotation brings.
    auto near = [](Vec3 p, Vec3 q) { return std::abs(p.x - q.x) < 1e-4f && std::abs(p.y - q.y) < 1e-4f; };

    EXPECT_TRUE(near(at(), {1, 0, 0}));
    root->transform().localPosition = {10, 0, 0};
    EXPECT_TRUE(near(at(), {11, 0, 0}));
    // A quarter turn takes the leaf's offset (1, 0) to (0, 1), and the root adds 10 in x.
    mid->transform().localRotation = 90;
    EXPECT_TRUE(near(at(), {10, 1, 0}));
    EXPECT_FLOAT_EQ(leaf->transform().rotation(), 90);
    root->transform().localScale = {2, 2, 1};
    EXPECT_TRUE(near(at(), {10, 2, 0}));
    EXPECT_FLOAT_EQ(leaf->transform().lossyScale().x, 2);
    // Moves along the world axes: y goes from 2 to 3 although the parents turn by 90 degrees and
    // scale by 2. The local position becomes (1.5, 0) to achieve this.
    leaf->transform().Translate({0, 1, 0});
    EXPECT_TRUE(near(at(), {10, 3, 0}));

    GameObject* other = GameObject::Create("other");
    other->transform().localPosition = {-5, 0, 0};
    // With false the local position is kept, so the leaf jumps to its new parent's place plus that
    // offset.
    leaf->transform().SetParent(&other->transform(), false);
    EXPECT_TRUE(near(at(), {-5 + leaf->transform().localPosition.x, leaf->transform().localPosition.y, 0}));
    Destroy(other);
    GameObject* kept = GameObject::Create("kept", mid);
    kept->transform().localPosition = {0, 3, 0};
    E().Step();
    // The offset (0, 3) turned by 90 degrees is (-3, 0), doubled (-6, 0), and with the root's 10
    // it gives (4, 0).
    EXPECT_TRUE(near(kept->transform().position(), {4, 0, 0}));
    // Without the root its shift and scale drop out, but mid keeps its own turn, which leaves (-3,
    // 0).
    mid->transform().SetParent(nullptr, false);
    EXPECT_TRUE(near(kept->transform().position(), {-3, 0, 0}));
}

}  // namespace

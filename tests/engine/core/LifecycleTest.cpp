// Lifecycle order, deferred destruction, weak handles and hierarchy.
#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Probe;
using ::testing::ElementsAre;

namespace {

// Drives the engine frame by frame with E().Step() and checks the hooks that components append to
// the shared Calls() log. Many tests build objects, step once to get Start out of the way, clear
// the log, act, step again and compare the entries in order. Awake and OnEnable run inside
// AddComponent, so they are in the log before any frame. Callbacks on Probe, such as onUpdate, let
// a test create, hide or destroy objects in the middle of a phase, and Ref handles tell whether an
// object has survived. A parameterised suite checks the transform arithmetic separately.
class Lifecycle : public enginetest::EngineTest {};

TEST_F(Lifecycle, FullSequenceFromCreationToDestroy) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("p");
    EXPECT_THAT(Calls(), ElementsAre("p.Awake", "p.OnEnable"));
    Calls().clear();
    E().Step();
    E().Step();
    // Start appears once, ahead of the first Update; the second frame adds only Update and
    // LateUpdate.
    EXPECT_THAT(Calls(), ElementsAre("p.Start", "p.Update", "p.LateUpdate", "p.Update", "p.LateUpdate"));
    Calls().clear();
    E().SendApplicationPause(true);
    E().SendApplicationPause(false);
    // Quit is only a notification here: the Step below still updates the object before its
    // teardown.
    E().SendApplicationQuit();
    Destroy(go);
    E().Step();  // destroy happens at the end of this frame, after its updates
    EXPECT_THAT(Calls(),
                ElementsAre("p.Pause", "p.Resume", "p.Quit", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"));
    Calls().clear();
    E().Step();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Lifecycle, DisableAndDeactivateCallHooksAndSkipUpdates) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    auto* p = child->AddComponent<Probe>("c");
    E().Step();
    Calls().clear();

    // The first OnDisable and OnEnable come from this flag, the second pair from the parent's
    // active state. No frame runs between enabling the component and deactivating the parent, so
    // the only Update belongs to the last Step.
    p->SetEnabled(false);
    E().Step();
    p->SetEnabled(true);
    parent->SetActive(false);
    // activeSelf is the object's own flag and stays true; activeInHierarchy also depends on the
    // ancestors, so the parent alone turns it off.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    E().Step();
    parent->SetActive(true);
    E().Step();
    EXPECT_THAT(Calls(),
                ElementsAre("c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"));
}

TEST_F(Lifecycle, StartWaitsUntilFirstEnabledAndComponentsCreatedInUpdateStartNextFrame) {
    GameObject* go = GameObject::Create("a");
    auto* disabled = go->AddComponent<Probe>("d");
    disabled->SetEnabled(false);
    auto* spawner = go->AddComponent<Probe>("s");
    spawner->onUpdate = [](Probe* self) {
        // Probe counts an update before it calls onUpdate, so the value is already 1 in the first
        // frame. The test on it keeps later frames from adding more components.
        if (self->updates == 1) self->gameObject()->AddComponent<Probe>("n");
    };
    E().Step();
    // n is awake and enabled as soon as it is added, but it gets no LateUpdate in this frame
    // either, since its Start has not run yet.
    EXPECT_THAT(Calls(), ElementsAre("d.Awake", "d.OnEnable", "d.OnDisable", "s.Awake", "s.OnEnable", "s.Start",
                                     "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"));
    Calls().clear();
    disabled->SetEnabled(true);
    E().Step();
    // The Starts of d and n both come before any Update of the frame, even though s, which stands
    // between them, started a frame earlier.
    EXPECT_THAT(Calls(), ElementsAre("d.OnEnable", "d.Start", "n.Start", "d.Update", "s.Update", "n.Update",
                                     "d.LateUpdate", "s.LateUpdate", "n.LateUpdate"));
}

TEST_F(Lifecycle, DestroyWithDelayUsesScaledTime) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // 0.45 of the 0.5 seconds pass here, the 60 frames at scale 0 add nothing, and the last 0.1
    // brings the total to 0.55, past the due time.
    E().StepFor(0.45f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    E().StepFrames(60);
    EXPECT_TRUE(ref) << "a stopped clock holds a delayed destroy";
    Time::SetTimeScale(1);
    E().StepFor(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingParentDestroysChildrenFirstAndNullsEveryHandle) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Probe>("root");
    GameObject* child = GameObject::Create("child", root);
    child->AddComponent<Probe>("child");
    GameObject* grandchild = GameObject::Create("gc", child);
    auto* gcProbe = grandchild->AddComponent<Probe>("gc");
    Ref<GameObject> rRoot(root), rChild(child), rGc(grandchild);
    Ref<Probe> rProbe(gcProbe);
    bool seenNullInHook = false;
    // This runs in the deepest object's OnDestroy, before the hooks of child and root. Their
    // handles must read null already, so the whole subtree has to be marked dead before the first
    // teardown hook is called.
    gcProbe->onDestroy = [&](Probe*) { seenNullInHook = !rRoot && !rChild && !rProbe; };
    E().Step();
    Calls().clear();

    Destroy(root);
    Destroy(root);  // idempotent
    EXPECT_TRUE(rGc) << "destroy is deferred to the end of the frame";
    E().Step();
    EXPECT_FALSE(rRoot);
    EXPECT_FALSE(rChild);
    EXPECT_FALSE(rGc);
    EXPECT_FALSE(rProbe);
    EXPECT_TRUE(seenNullInHook);
    // The same Step first logs three Updates and three LateUpdates, because a deferred destroy
    // lets the frame finish. The last six entries are the teardown, two hooks for each of the
    // three probes, deepest object first.
    std::vector<std::string> teardown(Calls().end() - 6, Calls().end());
    EXPECT_THAT(teardown, ElementsAre("gc.OnDisable", "gc.OnDestroy", "child.OnDisable", "child.OnDestroy",
                                      "root.OnDisable", "root.OnDestroy"));
    EXPECT_EQ(GameObject::Find("gc"), nullptr);
}

TEST_F(Lifecycle, DestroyAndCreateDuringIterationIsSafe) {
    // Every probe destroys the next one's object and spawns a new object; the
    // ones already queued still update this frame, nothing dangles.
    std::vector<Ref<GameObject>> refs;
    std::vector<Probe*> probes;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        probes.push_back(go->AddComponent<Probe>("o" + std::to_string(i)));
        refs.emplace_back(go);
    }
    for (int i = 0; i < 20; ++i) {
        // The index wraps, so object 19 destroys object 0 and all 20 are gone after one frame. The
        // callback copies the handle, because this loop variable ends with each pass.
        Ref<GameObject> next = refs[(i + 1) % 20];
        probes[i]->onUpdate = [next](Probe*) {
            if (next) Destroy(next.get());
            GameObject::Create("spawned")->AddComponent<Probe>("spawned");
        };
    }
    E().Step();
    for (auto& r : refs) EXPECT_FALSE(r);
    // A count of 20 shows that each original ran its Update although another had already marked it
    // for destruction; a skipped one would have spawned nothing.
    EXPECT_EQ(GameObject::FindObjectsOfType<Probe>().size(), 20u);
    E().Step();  // the spawned ones start now, none of the destroyed ones update
    // The log was not cleared between the two frames, so 20 also rules out a spawned probe being
    // started twice.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "spawned.Start"), 20);
}

TEST_F(Lifecycle, DestroyImmediateDuringUpdateOfAnotherObject) {
    GameObject* victim = GameObject::Create("victim");
    auto* v = victim->AddComponent<Probe>("v");
    Ref<Probe> rv(v);
    GameObject* killer = GameObject::Create("killer");
    killer->AddComponent<Probe>("k")->onUpdate = [rv](Probe*) {
        // The callback runs again in the second frame, when the victim is gone; without the test
        // on the handle it would dereference null.
        if (rv) DestroyImmediate(rv->gameObject());
    };
    // killer updates after victim in the first frame; in the second the
    // victim is gone before its turn would come again.
    E().Step();
    E().Step();
    EXPECT_FALSE(rv);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "v.Update"), 1);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("a");
    auto* a = go->AddComponent<Probe>("a");
    go->AddComponent<Probe>("b");
    Ref<Probe> ra(a);
    // Only the component is scheduled for destruction, so the raw pointer go stays usable after
    // the Step.
    Destroy(a);
    E().Step();
    EXPECT_FALSE(ra);
    ASSERT_EQ(go->components().size(), 1u);
    EXPECT_EQ(go->GetComponent<Probe>()->label, "b");
}

TEST_F(Lifecycle, FindAndTags) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas);
    GameObject* button = GameObject::Create("Button", panel);
    button->SetTag("Player");
    GameObject::Create("Other")->SetTag("Player");
    EXPECT_EQ(GameObject::Find("Button"), button);
    // A path given to GameObject::Find names the root as well, while Transform::Find starts below
    // the transform it is called on and so leaves out Canvas.
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), button);
    EXPECT_EQ(canvas->transform().Find("Panel/Button"), &button->transform());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_TRUE(button->CompareTag("Player"));
    // Only the panel's own flag changes. The button drops out of both searches because an ancestor
    // is inactive, which leaves Other as the single tagged match.
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
}

TEST_F(Lifecycle, ComponentLookupsInHierarchy) {
    GameObject* root = GameObject::Create("root");
    auto* rp = root->AddComponent<Probe>("r");
    GameObject* child = GameObject::Create("child", root);
    auto* cp = child->AddComponent<Probe>("c");
    // Both the upward and the downward search begin with the object itself, so each returns its
    // own probe before looking at a relative.
    EXPECT_EQ(child->GetComponentInParent<Probe>(), cp);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), rp);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    // The true argument includes components on inactive objects, which the default leaves out.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(cp->gameObject(), child);
}

TEST_F(Lifecycle, GameObjectIsKnownInsideComponentConstructor) {
    struct Early : Component {
        GameObject* seen = nullptr;
        // The constructor takes no owner argument, so AddComponent must make the owner known
        // before it constructs the component. Setting it afterwards would leave seen null.
        Early() { seen = gameObject(); }
    };
    GameObject* go = GameObject::Create("a");
    EXPECT_EQ(go->AddComponent<Early>()->seen, go);
}

TEST_F(Lifecycle, HookExceptionIsLoggedAndOthersStillRun) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("bad")->onUpdate = [](Probe*) { throw std::runtime_error("boom"); };
    go->AddComponent<Probe>("good");
    E().Step();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "good.Update"), 1);
    // A throw from Update ends that call alone: the same component still gets its LateUpdate in
    // this frame, unlike one whose Awake or Start threw.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "bad.LateUpdate"), 1);
}

// A component whose Awake or Start threw is half set up: it must not go on
// to Start or Update (where it would use what it never made), while the
// others on the object run and its teardown still comes.
TEST_F(Lifecycle, AComponentWhoseAwakeOrStartThrewRunsNoFurther) {
    struct BrokenAwake : Probe {
        BrokenAwake() : Probe("awake") {}
        void Awake() override {
            // Calling the base first puts awake.Awake into the log before the throw, so the hook
            // is seen to have been entered.
            Probe::Awake();
            throw std::bad_alloc();
        }
    };
    GameObject* go = GameObject::Create("a");
    go->AddComponent<BrokenAwake>();
    go->AddComponent<Probe>("start")->onStart = [](Probe*) { throw std::runtime_error("half started"); };
    go->AddComponent<Probe>("good");
    E().Step();
    E().Step();
    DestroyImmediate(go);
    // The awake probe never got OnEnable, so it gets no OnDisable, yet OnDestroy still comes. The
    // start probe was enabled before its Start threw, so it gets both, and the second frame does
    // not try its Start again. Within one object every OnDisable runs before the first OnDestroy.
    EXPECT_THAT(Calls(), ElementsAre("awake.Awake", "start.Awake", "start.OnEnable", "good.Awake", "good.OnEnable",
                                     "start.Start", "good.Start", "good.Update", "good.LateUpdate", "good.Update",
                                     "good.LateUpdate", "start.OnDisable", "good.OnDisable", "awake.OnDestroy",
                                     "start.OnDestroy", "good.OnDestroy"));
}

TEST_F(Lifecycle, InstantiateTemplateRunsLifecycleAndPlacesIt) {
    Template t = [](GameObject* parent) {
        GameObject* go = GameObject::Create("car", parent);
        go->AddComponent<Probe>("car");
        GameObject::Create("wheel", go);
        return go;
    };
    GameObject* road = GameObject::Create("road");
    road->transform().localPosition = {10, 0, 0};
    // The position is given in world space: 15 less the road's 10 leaves a local x of 5, and y
    // stays 5 because the road is at 0.
    GameObject* car = Instantiate(t, road, Vec3{15, 5, 0});
    EXPECT_EQ(car->parent(), road);
    EXPECT_EQ(car->transform().localPosition, (Vec3{5, 5, 0}));
    EXPECT_EQ(car->transform().childCount(), 1u);
    EXPECT_THAT(Calls(), ElementsAre("car.Awake", "car.OnEnable"));
    EXPECT_EQ(Instantiate(Template{}), nullptr);
}

// The expected world position is the local one scaled by the parent, turned by its rotation in
// degrees, counterclockwise for positive angles, and then moved by its position. The test compares
// x and y only.
struct TransformCase {
    const char* name;
    Vec3 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec3 local;
    Vec3 expectedWorld;
};

// EngineTest supplies the engine fixture; WithParamInterface adds GetParam, which TEST_P needs.
class TransformMath : public enginetest::EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformMath, WorldPositionAndBack) {
    const auto& c = GetParam();
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = c.parentPos;
    parent->transform().localRotation = c.parentRot;
    parent->transform().localScale = c.parentScale;
    GameObject* child = GameObject::Create("child", parent);
    child->transform().localPosition = c.local;
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, c.expectedWorld.x, 1e-4);
    EXPECT_NEAR(w.y, c.expectedWorld.y, 1e-4);
    // Writing the world position back exercises the inverse path through the parent's transform,
    // so the local position must return to its starting value. The tolerance absorbs float
    // rounding from the rotation.
    child->transform().SetPosition(c.expectedWorld);
    EXPECT_NEAR(child->transform().localPosition.x, c.local.x, 1e-4);
    EXPECT_NEAR(child->transform().localPosition.y, c.local.y, 1e-4);
    // Reparenting to the root keeps the world position.
    child->transform().SetParent(nullptr, true);
    // Without a parent, local and world position are the same, so the local values must have been
    // rewritten during the move.
    EXPECT_NEAR(child->transform().localPosition.x, c.expectedWorld.x, 1e-4);
    EXPECT_NEAR(child->transform().localPosition.y, c.expectedWorld.y, 1e-4);
}

// In "all", local (1, 0) is scaled to (2, 0), turned by 180 degrees to (-2, 0) and moved by (1, 1)
// to (-1, 1). In "rotate90", (1, 0) turns to (0, 1) and moves to (1, 1). The last argument makes
// each case name part of its test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TransformMath,
                         ::testing::Values(TransformCase{"translate", {10, 5, 0}, 0, {1, 1, 1}, {1, 2, 0}, {11, 7, 0}},
                                           TransformCase{"scale", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
                                           TransformCase{"rotate90", {1, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {1, 1, 0}},
                                           TransformCase{"all", {1, 1, 0}, 180, {2, 2, 1}, {1, 0, 0}, {-1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, HierarchyRefusesCyclesAndOrdersSiblings) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", a);
    // b is already a child of a, so accepting this would close a loop; the call leaves a at the
    // root.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->parent(), nullptr);
    // The children were b, c and become c, b, which moves b from index 0 to 1.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    // Moving under an inactive parent deactivates in the hierarchy.
    auto* p = GameObject::Create("d")->AddComponent<Probe>("d");
    a->SetActive(false);
    Calls().clear();
    p->transform().SetParent(&a->transform());
    EXPECT_FALSE(p->isActiveAndEnabled());
    // No Step has run since the log was cleared, so the hook comes from within SetParent itself.
    EXPECT_THAT(Calls(), ElementsAre("d.OnDisable"));
}

}  // namespace

namespace {

// Component kinds with only some hooks: the frame phases keep lists of the
// components that have each hook, and these must still see their hooks in
// creation order, mixed with the components that have all of them.
class LateOnly : public Component {
public:
    explicit LateOnly(std::string label) : label(std::move(label)) {}
    std::string label;
    void Start() override { Calls().push_back(label + ".Start"); }
    void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
};
// Start is its only hook, so it is logged in its first frame and must then be absent from both the
// Update and the LateUpdate phase.
class NoHooks : public Component {
public:
    void Start() override { Calls().push_back("none.Start"); }
};
// Inherits its Update from a base that declares it.
class DerivedProbe : public Probe {
public:
    using Probe::Probe;
};

// This interface is not a Component, so a lookup by it has to go by the object's runtime type.
struct ClickTarget {
    virtual ~ClickTarget() = default;
    virtual int Id() const = 0;
};
// Its two polymorphic bases lie at different addresses within the object, so a lookup by
// ClickTarget must return an adjusted pointer rather than the Component's address.
class Clickable : public Component, public ClickTarget {
public:
    int Id() const override { return 7; }
};

}  // namespace

TEST_F(Lifecycle, PhasesVisitOnlyComponentsWithTheHookInCreationOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("p1");
    go->AddComponent<LateOnly>("l");
    go->AddComponent<NoHooks>();
    go->AddComponent<DerivedProbe>("d");
    Calls().clear();
    E().Step();
    // d declares no hook of its own, so looking only at what the most derived class declares would
    // leave it out of both update phases.
    EXPECT_THAT(Calls(), ElementsAre("p1.Start", "l.Start", "none.Start", "d.Start", "p1.Update", "d.Update",
                                     "p1.LateUpdate", "l.LateUpdate", "d.LateUpdate"));
}

TEST_F(Lifecycle, ComponentsEnabledDuringAPhaseAreVisitedWhenFurtherOn) {
    // The first probe turns on one object made before it and one after it,
    // in its Update: the later one is updated in this same frame (a sweep
    // over every component would reach it), the earlier one next frame.
    GameObject* before = GameObject::Create("before");
    auto* early = before->AddComponent<Probe>("early");
    GameObject* driverObject = GameObject::Create("driver");
    auto* driver = driverObject->AddComponent<Probe>("driver");
    GameObject* after = GameObject::Create("after");
    auto* late = after->AddComponent<Probe>("late");
    E().Step();
    before->SetActive(false);
    after->SetActive(false);
    Calls().clear();
    driver->onUpdate = [&](Probe*) {
        // The first Step has already counted one update for each probe, so this is true in the
        // next frame only.
        if (driver->updates == 2) {
            before->SetActive(true);
            after->SetActive(true);
        }
    };
    E().Step();
    // When early is enabled the Update sweep has already passed its place, so it misses Update;
    // LateUpdate begins afterwards and visits it in creation order. No Start appears, as both ran
    // theirs in the first frame.
    EXPECT_THAT(Calls(), ElementsAre("driver.Update", "early.OnEnable", "late.OnEnable", "late.Update",
                                     "early.LateUpdate", "driver.LateUpdate", "late.LateUpdate"));
    EXPECT_EQ(early->updates, 1);
    EXPECT_EQ(late->updates, 2);
    Calls().clear();
    // Turned off and on again within one frame, before its turn: one update.
    driver->onUpdate = [&](Probe*) {
        after->SetActive(false);
        after->SetActive(true);
    };
    E().Step();
    // Leaving and rejoining the phase must not list the component twice: late goes from 2 to 3,
    // not to 4.
    EXPECT_EQ(late->updates, 3);
    EXPECT_EQ(early->updates, 2);
}

TEST_F(Lifecycle, ComponentDestroyedByAnEarlierOneInTheSamePhaseIsNotVisited) {
    GameObject* a = GameObject::Create("a");
    auto* killer = a->AddComponent<Probe>("k");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Probe>("victim");
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Probe>("after");
    E().Step();
    Calls().clear();
    // b is torn down in the middle of the sweep, and the object after it must still get its turn.
    // The captured raw pointer is good for one frame only, since a second Step would pass a
    // destroyed object.
    killer->onUpdate = [b](Probe*) { DestroyImmediate(b); };
    E().Step();
    EXPECT_THAT(Calls(), ElementsAre("k.Update", "victim.OnDisable", "victim.OnDestroy", "after.Update", "k.LateUpdate",
                                     "after.LateUpdate"));
}

TEST_F(Lifecycle, LookupsByInterfaceAndRenamedObjects) {
    GameObject* go = GameObject::Create("first");
    go->AddComponent<Probe>("p");
    auto* clickable = go->AddComponent<Clickable>();
    // Asked twice: the second answer comes from what the first one learnt.
    for (int i = 0; i < 2; ++i) {
        ClickTarget* t = go->GetComponent<ClickTarget>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t, static_cast<ClickTarget*>(clickable));
        EXPECT_EQ(t->Id(), 7);
        // A failed lookup must stay a failure on the second pass, when the object has already been
        // asked about this type.
        EXPECT_EQ(go->GetComponent<LateOnly>(), nullptr);
        EXPECT_EQ(GameObject::FindObjectsOfType<ClickTarget>().size(), 1u);
    }
    go->SetName("second");
    EXPECT_EQ(GameObject::Find("first"), nullptr);
    EXPECT_EQ(GameObject::Find("second"), go);
    // Two live objects now share the name. Destroying the first must take only its own entry out
    // of the name lookup.
    GameObject* twin = GameObject::Create("second");
    DestroyImmediate(go);
    EXPECT_EQ(GameObject::Find("second"), twin) << "one of two namesakes gone, the other is still found";
    DestroyImmediate(twin);
    EXPECT_EQ(GameObject::Find("second"), nullptr);
}

// A pool hides what it used to destroy and shows it again later: the frames
// must run as they did with a destroy and a new object.
TEST_F(Lifecycle, APooledObjectHidesWhereItWouldBeDestroyedAndComesBackWhereANewOneWouldStand) {
    GameObject* first = GameObject::Create("first");
    first->AddComponent<Probe>("a");
    GameObject* pooled = GameObject::Create("pooled");
    pooled->AddComponent<Probe>("p");
    GameObject* child = GameObject::Create("child", pooled);
    child->AddComponent<Probe>("c");
    GameObject* last = GameObject::Create("last");
    last->AddComponent<Probe>("b");
    E().Step();

    HideLater(pooled, 0.5f);
    E().StepFor(0.45f);
    EXPECT_TRUE(pooled->activeSelf());
    // About 0.05 seconds of the delay remain, so frames are stepped singly. Clearing the log
    // before each leaves only the frame that did the hiding, and the limit of 60 ends the loop if
    // the hide never comes.
    for (int frame = 0; frame < 60 && pooled->activeSelf(); ++frame) {
        Calls().clear();
        E().Step();
    }
    EXPECT_FALSE(pooled->activeSelf());
    EXPECT_TRUE(pooled->IsAlive());
    // Hidden after the frame's updates, where a destroy would have run.
    EXPECT_THAT(Calls(), ElementsAre("a.Update", "p.Update", "c.Update", "b.Update", "a.LateUpdate", "p.LateUpdate",
                                     "c.LateUpdate", "b.LateUpdate", "p.OnDisable", "c.OnDisable"));

    // Taken again from inside another component's update: like an object
    // made there, it waits for the next frame and then runs after the others.
    Calls().clear();
    first->GetComponent<Probe>()->onUpdate = [pooled](Probe*) {
        // Renew gives the object the place of a newly made one. With SetActive alone it would keep
        // its old place, further on than a, and be updated in this same frame.
        Renew(pooled);
        pooled->SetActive(true);
    };
    E().Step();
    // Left in place, the callback would renew the object again in the next frame and once more put
    // off its updates.
    first->GetComponent<Probe>()->onUpdate = nullptr;
    EXPECT_THAT(Calls(),
                ElementsAre("a.Update", "p.OnEnable", "c.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"));
    Calls().clear();
    E().Step();
    // There is no second p.Start or c.Start: Renew changes the place in the order but does not
    // make the components start anew.
    EXPECT_THAT(Calls(), ElementsAre("a.Update", "b.Update", "p.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                     "p.LateUpdate", "c.LateUpdate"));
    EXPECT_EQ(GameObject::FindObjectsOfType<Probe>().back()->label, "c") << "searches meet it last too";
}

TEST_F(Lifecycle, ADestroyOfAnObjectDueToHideWins) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    HideLater(go, 0.1f);
    Destroy(go, 0.3f);
    // At 0.2 seconds the hide due at 0.1 would have happened, but the destroy due at 0.3 has not.
    // The next 0.15 brings the total to 0.35 and the object goes.
    E().StepFor(0.2f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(go->activeSelf()) << "the destroy replaces the hide";
    E().StepFor(0.15f);
    EXPECT_FALSE(ref);
}

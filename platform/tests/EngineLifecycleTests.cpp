/*
 * Pins down when component hooks run: Awake and OnEnable as soon as a component is active, Start
 * before its first Update, then Update and LateUpdate in each frame, and OnDisable before
 * OnDestroy. Tests build a small object tree, step FrameLoop::Main() and compare the recorded
 * hooks with an exact sequence. Take() empties the log, so a comparison covers only what happened
 * since the last one. Deferred destruction, handles to destroyed objects, throwing hooks and
 * component lookups are covered as well.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/SceneManager.h"

using namespace platform;
using namespace enginetest;

namespace {

// Not a component itself, so finding it tests that lookups work by any class a component derives
// from.
class Interface {
public:
    virtual ~Interface() = default;
    virtual int Value() const = 0;
};

class Implementer : public Cloneable<Implementer>, public Interface {
public:
    int Value() const override { return 7; }
};

// Update is still called after Awake has thrown, so the test expects both messages.
class Thrower : public Component {
protected:
    void Awake() override { throw std::runtime_error("awake failed"); }
    void Update() override { throw std::runtime_error("update failed"); }
};

// Adds a Recorder to its own object from Update once.
class Spawner : public Component {
protected:
    void Update() override {
        if (!done) gameObject().AddComponent<Recorder>("Late");
        done = true;
    }
    bool done = false;
};

class SelfDestroyer : public Component {
protected:
    // Destroy only schedules the removal, so the object's other components still finish the frame.
    void Update() override { Destroy(gameObject()); }
};

} // namespace

class EngineLifecycle : public EngineTest {};

TEST_F(EngineLifecycle, AddToActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>("A");
    // Both hooks ran inside AddComponent, before any frame.
    EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
    FrameLoop::Main().RunFrame();
    // Start is absent from the second frame because it runs once per component.
    EXPECT_EQ(Take(), (Log{"A.Update", "A.LateUpdate"}));
}

// Resetting the engine must not add the scene system's frame hooks a second time.
TEST_F(EngineLifecycle, EveryComponentUpdatesOnceAFrameAfterResets) {
    // A frame hook added again by a reset would show up as a doubled Update entry in one of these
    // rounds.
    for (int round = 0; round < 3; ++round) {
        Engine::Reset();
        HookLog().clear();
        GameObject::Create("A").AddComponent<Recorder>("A");
        FrameLoop::Main().RunFrame();
        EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"})) << round;
    }
}

TEST_F(EngineLifecycle, UpdateOrderFollowsEveryChangeToTheTrees) {
    auto& a = GameObject::Create("A");
    a.AddComponent<Recorder>("A");
    auto& b = GameObject::Create("B");
    b.AddComponent<Recorder>("B");
    auto& c = GameObject::Create("C");
    auto cr = c.AddComponent<Recorder>("C");
    // Runs one frame and reduces the log to the ids that updated: "A.Update" becomes "A".
    // "A.LateUpdate" is skipped because it doesn't end in ".Update" with the dot.
    auto updates = [] {
        FrameLoop::Main().RunFrame();
        Log out;
        for (auto& entry : Take())
            if (entry.ends_with(".Update")) out.push_back(entry.substr(0, entry.find('.')));
        return out;
    };
    EXPECT_EQ(updates(), (Log{"A", "B", "C"}));
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(updates(), (Log{"C", "A", "B"}));
    // A becomes a child of B and therefore updates right after it, as parents come before their
    // children.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(updates(), (Log{"C", "B", "A"}));
    DestroyImmediate(cr);
    DontDestroyOnLoad(b);
    // Goes on the object C, whose own recorder was just removed, so "D" appears in C's old place.
    c.AddComponent<Recorder>("D");
    EXPECT_EQ(updates(), (Log{"D", "B", "A"}));  // the surviving scene comes last
    // The copied recorders keep their ids, so the new tree also logs "B" and "A", and the log
    // can't tell the two pairs apart.
    Instantiate(b);
    EXPECT_EQ(updates(), (Log{"D", "B", "A", "B", "A"}));
}

TEST_F(EngineLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    auto& go = GameObject::Create("A");
    // In the first frame Spawner's Update adds the recorder, which wakes at once. Its Start,
    // Update and LateUpdate all wait for the next frame.
    go.AddComponent<Spawner>();
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"Late.Awake", "Late.OnEnable"}));
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"Late.Start", "Late.Update", "Late.LateUpdate"}));
}

TEST_F(EngineLifecycle, InactiveObjectDefersAwakeUntilActivated) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    // The parent is inactive before the component arrives, so the child is active by its own flag
    // but not in the hierarchy.
    parent.SetActive(false);
    child.AddComponent<Recorder>("C");
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Log{"C.Awake", "C.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Log{"C.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Log{"C.OnEnable"}));  // Awake runs once only
    FrameLoop::Main().RunFrame();
    // No frame ran while the object was active before now, so Start was still due. It runs once
    // despite the two activations.
    EXPECT_EQ(Take(), (Log{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(EngineLifecycle, DisabledComponentWakesButNeitherEnablesNorUpdates) {
    auto& go = GameObject::Create("A");
    struct Disabled : Recorder {
        // Disables itself in the constructor, before AddComponent can wake it, so Awake runs
        // without OnEnable.
        Disabled() : Recorder("D") { SetEnabled(false); }
    };
    auto d = go.AddComponent<Disabled>();
    EXPECT_EQ(Take(), (Log{"D.Awake"}));
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(Take().empty());
    d->SetEnabled(true);
    // OnEnable follows the switch directly, but Start waits for the next frame.
    EXPECT_EQ(Take(), (Log{"D.OnEnable"}));
    EXPECT_TRUE(d->isActiveAndEnabled());
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"D.Start", "D.Update", "D.LateUpdate"}));
    d->SetEnabled(false);
    EXPECT_EQ(Take(), (Log{"D.OnDisable"}));
}

TEST_F(EngineLifecycle, DestroyIsDeferredToEndOfFrameAndHandlesThenReadNone) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    parent.AddComponent<Recorder>("P");
    auto childRec = child.AddComponent<Recorder>("C");
    // Handles to the parent, a child, a transform and a component are taken while all are alive,
    // to check that each one notices the destruction.
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Transform> childTransform = child.transform();
    Take();

    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_TRUE(Take().empty());
    // The doomed tree still gets a full frame, including its first Start. Removal then goes hook
    // by hook, parent first: both OnDisable calls come before either OnDestroy.
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                           "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(childRef.IsNone());
    EXPECT_TRUE(childRec == nullptr);
    EXPECT_TRUE(childTransform.IsNone());
    // Using a handle to a destroyed component throws instead of reading freed memory.
    EXPECT_THROW(childRec->id, MissingReferenceException);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(EngineLifecycle, DestroyImmediateOfComponentAndOnDestroyOnlyAfterAwake) {
    auto& go = GameObject::Create("A");
    auto rec = go.AddComponent<Recorder>("A");
    go.AddComponent<Recorder>("B");
    Take();
    // Runs the closing hooks within the call, with no frame needed, and leaves the object and its
    // other recorder in place.
    DestroyImmediate(rec);
    EXPECT_EQ(Take(), (Log{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(rec.IsNone());
    EXPECT_EQ(go.GetComponents<Recorder>().size(), 1u);

    auto& sleeper = GameObject::Create("S");
    // Deactivated before the recorder is added, so Awake never runs and there is nothing for
    // OnDestroy to match.
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>("S");
    DestroyImmediate(sleeper);
    EXPECT_TRUE(Take().empty());  // never woke, so no OnDestroy
}

TEST_F(EngineLifecycle, ObjectDestroyingItselfInUpdateGoesAtEndOfFrame) {
    auto& go = GameObject::Create("A");
    go.AddComponent<SelfDestroyer>();
    // Added after SelfDestroyer, so its Update comes after the destroy request and shows that the
    // rest of the frame still runs.
    go.AddComponent<Recorder>("R");
    Ref<GameObject> ref = go;
    Take();
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Take(), (Log{"R.Start", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(EngineLifecycle, ThrowingHookIsLoggedAndOthersGoOn) {
    ConsoleCapture console;
    auto& go = GameObject::Create("A");
    // Awake throws inside AddComponent. The exception must end up in the log and not in the test
    // body.
    go.AddComponent<Thrower>();
    go.AddComponent<Recorder>("R");
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(console.ContainsSubstring("awake failed"));
    EXPECT_TRUE(console.ContainsSubstring("update failed"));
    // The recorder on the same object goes through its complete sequence in spite of its failing
    // neighbour.
    EXPECT_EQ(Take(), (Log{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(EngineLifecycle, ComponentLookupsByClassInterfaceAndTree) {
    auto& root = GameObject::Create("Root");
    auto& a = GameObject::Create("A", &root.transform());
    auto& b = GameObject::Create("B", &a.transform());
    auto& hidden = GameObject::Create("Hidden", &root.transform());
    b.AddComponent<Implementer>();
    hidden.AddComponent<Recorder>("H");
    // Deactivated after its recorder was added, so that component has already woken but is still
    // skipped by searches that don't ask for inactive objects.
    hidden.SetActive(false);
    root.AddComponent<Recorder>("Top");

    auto viaInterface = b.GetComponent<Interface>();
    ASSERT_TRUE(viaInterface);
    EXPECT_EQ(viaInterface->Value(), 7);
    EXPECT_FALSE(b.GetComponent<Recorder>());
    EXPECT_TRUE(root.GetComponentInChildren<Interface>());
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
    // Passing true adds the recorder on the hidden child to the one on the root.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The default search leaves out even the object's own components when that object is inactive.
    EXPECT_FALSE(hidden.GetComponentInChildren<Recorder>());
    EXPECT_TRUE(hidden.GetComponentInChildren<Recorder>(true));
    // Neither B nor A has a recorder, so the search climbs two levels to the root.
    EXPECT_EQ(b.GetComponentInParent<Recorder>()->id, "Top");
    // The interface has no component methods, so the handle is converted back to the concrete
    // class before searching upwards.
    EXPECT_EQ(viaInterface.As<Implementer>()->GetComponentInParent<Recorder>()->id, "Top");
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);

    // A handle through an interface reads none once the component goes.
    DestroyImmediate(b);
    EXPECT_TRUE(viaInterface.IsNone());
}


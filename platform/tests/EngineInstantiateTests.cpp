/*
 * Tests Instantiate, which copies an object with its children, components and field values and
 * then wakes the active copies. Handles between objects inside the template are redirected to
 * their counterparts in the copy, while handles to outside objects stay as they are. Components
 * take part by deriving from Cloneable; others are skipped with a console message. The recorder
 * log shows which copies woke, and the counters show that original and copy run separately.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"

using namespace platform;
using namespace enginetest;

namespace {

// The count shows both that a value was copied and that the copy updates by itself. The vector
// checks that handles inside a container are redirected too.
class Counter : public Cloneable<Counter> {
public:
    int count = 0;
    std::vector<Ref<Counter>> others;

protected:
    void Update() override { ++count; }
};

// Names Counter as its base, so a copy has to carry the inherited fields as well as the text
// declared here.
class Derived : public Cloneable<Derived, Counter> {
public:
    std::string extra = "x";
};

// A component without Cloneable: left out of copies.
class Plain : public Component {};

} // namespace

class EngineInstantiate : public EngineTest {};

TEST_F(EngineInstantiate, CopiesTreeAndComponentsAndWakesTheCopies) {
    auto& templ = GameObject::Create("View");
    templ.SetTag("Player");
    templ.SetLayer(5);
    templ.transform().SetLocalPosition({1, 2, 0});
    auto& child = GameObject::Create("Label", &templ.transform());
    auto& off = GameObject::Create("Off", &templ.transform());
    off.SetActive(false);
    auto counter = templ.AddComponent<Counter>();
    counter->count = 41;
    auto derived = child.AddComponent<Derived>();
    derived->extra = "copied";
    // Disabled so that copying the enabled flag can be checked on the clone.
    derived->SetEnabled(false);
    auto rec = templ.AddComponent<Recorder>("T");
    off.AddComponent<Recorder>("Off");
    // Drops the template's own wake-up entries, so the later log holds only those of the copy.
    Take();

    auto& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition({100, 0, 0});
    // The local position is kept under the new parent: (1, 2, 0) below a parent at (100, 0, 0)
    // gives the world position (101, 2, 0).
    GameObject& copy = Instantiate(templ, &parent.transform());
    EXPECT_EQ(copy.name(), "View(Clone)");
    EXPECT_EQ(copy.tag(), "Player");
    EXPECT_EQ(copy.layer(), 5);
    EXPECT_EQ(copy.transform().localPosition(), (Vector3{1, 2, 0}));  // local placement under the parent
    EXPECT_EQ(copy.transform().position(), (Vector3{101, 2, 0}));
    // The inactive child is copied too, and its copy stays inactive. The assertion stops the test
    // before GetChild is called on a missing child.
    ASSERT_EQ(copy.transform().childCount(), 2);
    EXPECT_EQ(copy.transform().GetChild(0).gameObject().name(), "Label");
    EXPECT_FALSE(copy.transform().GetChild(1).gameObject().activeSelf());

    auto copiedCounter = copy.GetComponent<Counter>();
    ASSERT_TRUE(copiedCounter);
    EXPECT_NE(copiedCounter, counter);
    EXPECT_EQ(copiedCounter->count, 41);
    auto copiedDerived = copy.transform().GetChild(0).gameObject().GetComponent<Derived>();
    ASSERT_TRUE(copiedDerived);
    EXPECT_EQ(copiedDerived->extra, "copied");
    EXPECT_FALSE(copiedDerived->enabled());
    // Only the copy's active recorder wakes; the one on the inactive child waits.
    EXPECT_EQ(Take(), (Log{"T.Awake", "T.OnEnable"}));

    FrameLoop::Main().RunFrame();
    // The copy took over 41 and one frame added 1. The template's own counter made the same step.
    EXPECT_EQ(copiedCounter->count, 42);
    EXPECT_EQ(counter->count, 42);  // the original is live too
    EXPECT_EQ(rec->id, "T");
}

TEST_F(EngineInstantiate, HandlesInsideTheTemplatePointAtTheCopies) {
    auto& templ = GameObject::Create("T");
    auto& child = GameObject::Create("C", &templ.transform());
    // Not part of the template, so its handle must come through the copy unchanged.
    auto outside = GameObject::Create("Outside").AddComponent<Counter>();
    auto a = templ.AddComponent<Recorder>("A");
    auto b = child.AddComponent<Recorder>("B");
    auto counter = child.AddComponent<Counter>();
    a->peer = b;  // a later component of the template
    b->peer = a;  // an earlier one
    a->target = child;
    // Three cases in one vector: an empty handle, since a Recorder is not a Counter, the component
    // itself, and an object outside the template.
    counter->others = {a.As<Counter>(), counter, outside};

    GameObject& copy = Instantiate(templ);
    auto ca = copy.GetComponent<Recorder>();
    auto& copyChild = copy.transform().GetChild(0).gameObject();
    auto cb = copyChild.GetComponent<Recorder>();
    auto cc = copyChild.GetComponent<Counter>();
    // One peer handle points forward and the other back. Redirecting them while components are
    // copied one by one would miss the counterpart that doesn't exist yet.
    EXPECT_EQ(ca->peer, cb);
    EXPECT_EQ(cb->peer, ca);
    EXPECT_EQ(ca->target, Ref<GameObject>(copyChild));
    ASSERT_EQ(cc->others.size(), 3u);
    EXPECT_TRUE(cc->others[0].IsNone());  // it was none in the template too
    EXPECT_EQ(cc->others[1], cc);
    EXPECT_EQ(cc->others[2], outside);  // objects outside the template are shared
    EXPECT_EQ(a->peer, b);              // the template keeps its own
}

TEST_F(EngineInstantiate, ComponentTemplateGivesTheCopysComponentAndUncopyableOnesAreLeftOut) {
    ConsoleCapture console;
    auto& templ = GameObject::Create("T");
    templ.AddComponent<Plain>();
    templ.AddComponent<Counter>();
    auto derived = templ.AddComponent<Derived>();
    templ.transform().SetLocalPosition({3, 0, 0});
    // Copying a component copies its whole object and returns the matching component on the new
    // one.
    Ref<Derived> copy = Instantiate(*derived);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, derived);
    // Counter and Derived were copied and Plain was left out, so two of the three added components
    // remain.
    EXPECT_EQ(copy->gameObject().GetComponents<Component>().size(), 2u);
    EXPECT_EQ(copy->transform().position(), (Vector3{3, 0, 0}));
    EXPECT_TRUE(console.ContainsSubstring("cannot be copied"));

    // The given position and rotation replace the template's own placement at (3, 0, 0).
    GameObject& placed = Instantiate(templ, Vector3{7, 8, 0}, Vector3{0, 0, 45});
    EXPECT_EQ(placed.transform().position(), (Vector3{7, 8, 0}));
    EXPECT_EQ(placed.transform().eulerAngles(), (Vector3{0, 0, 45}));
}

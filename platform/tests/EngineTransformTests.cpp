/*
 * Checks how nested transforms combine position, rotation and scale, how children are ordered and
 * found, and what a change of parent does. Each test builds a few objects, moves them and reads
 * the tree back. A refused change must leave the tree as it was, and a move below an inactive
 * parent must run the enable and disable hooks.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"

using namespace platform;
using namespace enginetest;

namespace {
// Exact comparison would fail on rotated values, since sine and cosine of 90 degrees are rounded
// in floating point.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

class EngineTransform : public EngineTest {};

TEST_F(EngineTransform, WorldPlacementComposesParentsAndSetParentKeepsWorldOrLocal) {
    auto& parent = GameObject::Create("P");
    parent.transform().SetLocalPosition({10, 0, 1});
    parent.transform().SetLocalScale({2, 2, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});

    auto& child = GameObject::Create("C", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), then shifted by (10, 0, 1).
    ExpectNear(child.transform().position(), {10, 2, 1});  // rotated a quarter turn, scaled by 2
    ExpectNear(child.transform().InverseTransformPoint(child.transform().position()), {0, 0, 0});

    auto& other = GameObject::Create("O");
    other.transform().SetLocalPosition({5, 5, 0});
    // Keeping the world placement rewrites the local one: (10, 2, 1) minus (5, 5, 0) is (5, -3,
    // 1).
    child.transform().SetParent(&other.transform(), true);
    ExpectNear(child.transform().position(), {10, 2, 1});
    ExpectNear(child.transform().localPosition(), {5, -3, 1});
    ExpectNear(child.transform().lossyScale(), {2, 2, 1});
    ExpectNear(child.transform().eulerAngles(), {0, 0, 90});

    // Here the local numbers stay, so the child moves in the world.
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {5, -3, 1});
    EXPECT_EQ(other.transform().childCount(), 0);

    child.transform().SetParent(nullptr);
    EXPECT_EQ(child.transform().parent(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 3);
}

TEST_F(EngineTransform, ChildrenOrderSiblingIndexAndFind) {
    auto& root = GameObject::Create("Root");
    auto& a = GameObject::Create("A", &root.transform());
    auto& b = GameObject::Create("B", &root.transform());
    auto& c = GameObject::Create("C", &b.transform());
    EXPECT_EQ(root.transform().GetChild(1).gameObject().name(), "B");
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(b.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    // The order was B, A after the previous move; this puts A in front again.
    a.transform().SetSiblingIndex(0);
    EXPECT_EQ(&root.transform().GetChild(0), &a.transform());
    EXPECT_EQ(root.transform().Find("B/C"), &c.transform());
    // Find matches direct children per path step, so a grandchild needs its full path.
    EXPECT_EQ(root.transform().Find("C"), nullptr);
    EXPECT_EQ(&c.transform().root(), &root.transform());
    EXPECT_TRUE(c.transform().IsChildOf(root.transform()));
    EXPECT_FALSE(root.transform().IsChildOf(c.transform()));
}

TEST_F(EngineTransform, ParentingUnderOwnDescendantIsRefused) {
    ConsoleCapture console;
    auto& root = GameObject::Create("Root");
    auto& child = GameObject::Create("Child", &root.transform());
    // Either call would close a loop in the tree, and a walk up to the root would not end. Each is
    // refused with its own error.
    root.transform().SetParent(&child.transform());
    root.transform().SetParent(&root.transform());
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &root.transform());
    EXPECT_EQ(console.Texts(LogType::Error).size(), 2u);
}

TEST_F(EngineTransform, MovingUnderAnInactiveParentDisablesAndBack) {
    auto& off = GameObject::Create("Off");
    off.SetActive(false);
    auto& go = GameObject::Create("Go");
    go.AddComponent<Recorder>("G");
    // Empties the log of the hooks from creation, so that the next check sees only the move.
    Take();
    go.transform().SetParent(&off.transform());
    EXPECT_EQ(Take(), (Log{"G.OnDisable"}));
    go.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"G.OnEnable"}));
}

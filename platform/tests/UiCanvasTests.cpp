// Canvas UI: rectangles, the input dispatcher's routing, fade groups and the dispatcher switch.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace {

using namespace platform;
using namespace platform::ui;

// Records every pointer event it receives as "<name>.<event>".
class Probe : public Cloneable<Probe>, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
              public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler {
public:
    // Must be set before the first event, since Add uses it without a check; Box does so.
    std::vector<std::string>* log = nullptr;
    void Add(const char* e) { log->push_back(name() + "." + e); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }
};

// Gives each test a canvas on a screen of known size and one event dispatcher. Boxes made with Box
// write to one log, so the order of events across objects can be checked.
class UiCanvasTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1000, 2000);
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        events = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }
    // A box at (x, y) lower-left corner, w by h, under `parent` (the canvas by default).
    GameObject& Box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto& go = GameObject::Create(name, &(parent ? parent : canvas)->transform());
        auto rt = go.AddComponent<RectTransform>();
        // With anchors and pivot all in the lower-left corner, the anchored position is the box's
        // own corner and sizeDelta is its plain size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->sizeDelta = {w, h};
        if (parent) {
            rt->SetAnchoredPosition({x, y});
        } else {
            rt->SetAnchoredPosition({x, y});
        }
        // The Image is what a pointer can hit, and the Probe beside it receives the events.
        // Without the Image the box would let input through.
        go.AddComponent<Image>();
        auto probe = go.AddComponent<Probe>();
        probe->log = &log;
        return go;
    }
    GameObject* canvas = nullptr;
    Ref<EventSystem> events;
    std::vector<std::string> log;
};

TEST_F(UiCanvasTest, RectanglesFollowAnchorsAndKeepWorldPlaceOnReparenting) {
    auto& panel = Box("Panel", 100, 200, 400, 600);
    auto& child = GameObject::Create("Child", &panel.transform());
    auto rt = child.AddComponent<RectTransform>();
    rt->StretchToParent();
    // For a stretched rectangle sizeDelta is added to the parent's size: 400 - 20 = 380 and 600 -
    // 20 = 580. The difference is shared between both sides, so the corners lie 10 inside the
    // panel, at (110, 210) and (490, 790).
    rt->sizeDelta = {-20, -20};
    EXPECT_FLOAT_EQ(rt->size().x, 380);
    EXPECT_FLOAT_EQ(rt->size().y, 580);
    auto corners = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, 110);
    EXPECT_FLOAT_EQ(corners[0].y, 210);
    EXPECT_FLOAT_EQ(corners[2].x, 490);
    EXPECT_FLOAT_EQ(corners[2].y, 790);

    auto& other = Box("Other", 600, 0, 100, 100);
    Vector3 before = child.transform().position();
    child.transform().SetParent(&other.transform(), true);
    EXPECT_EQ(child.transform().position(), before);
    // The world place is kept, so the anchored position has to change. It is measured from the
    // middle of the new parent, at 600 + 100 / 2 = 650.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, before.x - 650);
    EXPECT_EQ(other.transform().Find("Child"), &child.transform());
}

// The layout keeps what it found about the trees between frames; every change to them shows at
// the next frame's layout: a new parent, the parent's rectangle removed or added, a subtree taken
// away, a new child, and plain settings changed in place.
TEST_F(UiCanvasTest, LayoutFollowsEveryChangeToTheTreesBetweenFrames) {
    auto& loop = FrameLoop::Main();
    auto& big = Box("Big", 0, 0, 400, 600);
    auto& small = Box("Small", 500, 0, 100, 200);
    auto& child = GameObject::Create("Child", &big.transform());
    auto rt = child.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};  // the parent's top right corner
    rt->pivot = {0, 0};
    rt->sizeDelta = {10, 10};
    rt->SetAnchoredPosition({0, 0});
    // Runs one frame before it reads the corner, so each value is what that frame's layout
    // produced after the change just made.
    auto corner = [&] {
        loop.RunFrame();
        auto c = rt->GetWorldCorners();
        return Vector2{c[0].x, c[0].y};
    };
    EXPECT_EQ(corner(), (Vector2{400, 600}));

    child.transform().SetParent(&small.transform(), false);
    rt->SetAnchoredPosition({0, 0});
    // Small starts at x 500 and is 100 by 200, so its top right corner is (600, 200). The narrower
    // size set next moves that corner to (550, 80).
    EXPECT_EQ(corner(), (Vector2{600, 200}));
    EXPECT_EQ(rt->parentRect().Get(), small.GetComponent<RectTransform>().Get());

    small.GetComponent<RectTransform>()->sizeDelta = {50, 80};  // a setting changed in place
    EXPECT_EQ(corner(), (Vector2{550, 80}));

    // Under an object without a rectangle the child has no parent rectangle; given one, it has.
    auto& plain = GameObject::Create("Plain", &canvas->transform());
    child.transform().SetParent(&plain.transform(), false);
    // Asked without running a frame: the parent rectangle must follow the tree at once, not only
    // after the next layout.
    EXPECT_FALSE(rt->parentRect());
    EXPECT_FLOAT_EQ(rt->size().x, 10);
    auto added = plain.AddComponent<RectTransform>();
    added->anchorMin = {0, 0};
    added->anchorMax = {0, 0};
    added->sizeDelta = {30, 40};
    EXPECT_EQ(rt->parentRect().Get(), added.Get());
    // The child's anchors share one point, so the parent's size adds nothing and the width is
    // sizeDelta with or without a parent rectangle.
    EXPECT_FLOAT_EQ(rt->size().x, 10);
    // Removes only the component. The plain object and the child under it stay, and the child is
    // again without a parent rectangle.
    DestroyImmediate(added);
    EXPECT_FALSE(rt->parentRect());

    // A child added under a laid-out rectangle is laid out with it; one destroyed drops out.
    child.transform().SetParent(&big.transform(), false);
    rt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(corner(), (Vector2{400, 600}));
    auto& late = GameObject::Create("Late", &big.transform());
    auto lateRect = late.AddComponent<RectTransform>();
    // Anchored to the parent's top left corner, so once Big is 700 high the position is (0 + 5,
    // 700).
    lateRect->anchorMin = lateRect->anchorMax = {0, 1};
    lateRect->pivot = {0, 0};
    lateRect->SetAnchoredPosition({5, 0});
    big.GetComponent<RectTransform>()->sizeDelta = {400, 700};
    loop.RunFrame();
    EXPECT_EQ(late.transform().position(), (Vector3{5, 700, 0}));
    EXPECT_EQ(corner(), (Vector2{400, 700}));
    Destroy(late);
    EXPECT_EQ(corner(), (Vector2{400, 700}));
    // Resized once more after Late is gone, to show that its removal did not stop the layout of
    // the child that remains.
    big.GetComponent<RectTransform>()->sizeDelta = {300, 700};
    EXPECT_EQ(corner(), (Vector2{300, 700}));

    // A copy lays out under its own parent, not under the original's.
    auto& copy = Instantiate(child, &small.transform(), false);
    auto copyRect = copy.GetComponent<RectTransform>();
    copyRect->SetAnchoredPosition({0, 0});
    loop.RunFrame();
    EXPECT_EQ(copyRect->parentRect().Get(), small.GetComponent<RectTransform>().Get());
    auto c = copyRect->GetWorldCorners();
    EXPECT_EQ((Vector2{c[0].x, c[0].y}), (Vector2{550, 80}));
}

TEST_F(UiCanvasTest, PointerEventsReachTheTopmostObjectThatTakesInput) {
    Box("Back", 0, 0, 500, 500);
    Box("Front", 100, 100, 100, 100);
    // This point lies in both boxes. Front was created later and is on top, so it takes the whole
    // click and Back hears nothing. The second click, at (400, 400), lies in Back alone.
    events->Click({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"Front.down", "Front.up", "Front.click"}));
    log.clear();
    events->Click({400, 400});
    EXPECT_EQ(log, (std::vector<std::string>{"Back.down", "Back.up", "Back.click"}));
}

TEST_F(UiCanvasTest, SiblingOrderDecidesWhatIsOnTop) {
    auto& a = Box("A", 0, 0, 100, 100);
    Box("B", 0, 0, 100, 100);
    // B was created later and would be on top. Moving A to the end of the sibling list reverses
    // that.
    a.transform().SetAsLastSibling();
    events->Click({50, 50});
    EXPECT_EQ(log.front(), "A.down");
}

TEST_F(UiCanvasTest, DragAndDropGoToTheDraggedAndTheDropTarget) {
    Box("Source", 0, 0, 100, 100);
    Box("Target", 500, 500, 100, 100);
    // Two steps give two drag events. On release the source gets its up first, then the target its
    // drop, then the source its end, so a drop handler runs before the drag is over. No click
    // follows a drag.
    events->Drag({50, 50}, {550, 550}, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Source.down", "Source.begin", "Source.drag", "Source.drag", "Source.up",
                                             "Target.drop", "Source.end"}));
}

// What switches input off: a canvas group that blocks no rays, a transparent-but-blocking group
// still takes input, and the dispatcher switched off.
TEST_F(UiCanvasTest, FadeGroupsAndTheDispatcherSwitch) {
    auto& front = Box("Front", 0, 0, 100, 100);
    Box("Back", 0, 0, 200, 200);
    front.transform().SetAsLastSibling();
    auto group = front.AddComponent<CanvasGroup>();

    // Rays now pass through Front, and Back, lying under the same point, takes the click.
    group->blocksRaycasts = false;
    events->Click({50, 50});
    EXPECT_EQ(log.front(), "Back.down");
    log.clear();

    group->blocksRaycasts = true;
    // Fully transparent is not the same as switched off: only blocksRaycasts decides whether the
    // group is hit.
    group->alpha = 0;
    events->Click({50, 50});
    EXPECT_EQ(log.front(), "Front.down");
    log.clear();

    // A disabled dispatcher is no longer the current one, and even a direct call to its Click
    // sends nothing.
    events->SetEnabled(false);
    EXPECT_FALSE(EventSystem::current());
    events->Click({50, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(UiCanvasTest, ScriptedTouchesGoThroughTheDispatcherEachFrame) {
    auto& go = Box("Button", 0, 0, 100, 100);
    auto button = go.AddComponent<Button>();
    int clicks = 0;
    auto clicked = button->onClick.Subscribe([&] { ++clicks; });
    log.clear();
    // The touch begins and ends before any frame has run, so the press must not be lost when both
    // are already waiting. The three frames leave room to deliver them, and the small move from
    // (10, 10) to (12, 12) still counts as a click.
    Input::BeginTouch(0, {10, 10});
    Input::EndTouch(0, {12, 12});
    FrameLoop::Main().RunFrames(3);
    EXPECT_EQ(clicks, 1);

    auto group = go.AddComponent<CanvasGroup>();
    // The object can still be hit, but the button no longer raises onClick, so the count stays at
    // 1.
    group->interactable = false;
    events->Click({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiCanvasTest, MasksClipInputToTheirRectangle) {
    auto& viewport = Box("Viewport", 0, 0, 100, 100);
    viewport.AddComponent<RectMask2D>();
    // Takes the viewport's own image out of hit testing, which leaves Row as the only possible
    // target.
    viewport.GetComponent<Image>()->raycastTarget = false;
    // Row reaches from y 50 to 150, but the mask ends at 100. A click at y 120 is inside Row and
    // outside the mask, so nothing gets it; one at y 80 is inside both.
    Box("Row", 0, 50, 100, 100, &viewport);
    events->Click({50, 120});
    EXPECT_TRUE(log.empty());
    events->Click({50, 80});
    EXPECT_EQ(log.front(), "Row.down");
}

} // namespace

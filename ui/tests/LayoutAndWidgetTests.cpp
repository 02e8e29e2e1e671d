// Layout self-controllers in the layout pass, and the kit's button and widget behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/application/DetectRotateOrientation.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "ui/layout/LayoutElements.h"
#include "ui/widgets/ButtonBehaviours.h"

namespace {

using namespace platform;
using platform::ui::DrivenTransformProperties;
using platform::ui::LayoutRebuilder;
using platform::ui::RectTransform;

// Gives each test a reset engine, a 1080 by 1920 portrait screen and one canvas to build under.
// Tests set objects up while they are inactive, activate them and run frames, then read back
// sizes, scales or angles.
class LayoutAndWidgetTest : public ::testing::Test {
protected:
    // The canvas is created after the resets and the resolution change, then updated at once, so
    // it has its size before a test puts anything under it.
    void SetUp() override {
        Engine::Reset();
        ::ui::CameraStacker::ResetShared();
        Screen::SetResolution(1080, 1920);
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        platform::ui::Canvas::ForceUpdateCanvases();
    }
    void TearDown() override {
        // One test sets the time scale to 0; putting it back keeps time running for the tests that
        // follow.
        Time::SetTimeScale(1);
        ::ui::CameraStacker::ResetShared();
        Engine::Reset();
    }
    // An inactive object under the canvas with a rectangle of `size`; activate it once set up.
    GameObject& Rect(const std::string& name, Vector2 size, Transform* parent = nullptr) {
        auto& go = GameObject::Create(name, parent ? parent : &canvas->transform());
        go.SetActive(false);
        platform::ui::EnsureRect(go)->sizeDelta = size;
        return go;
    }
    static Ref<RectTransform> RectOf(GameObject& go) { return go.GetComponent<RectTransform>(); }
    static void Frames(int n) { FrameLoop::Main().RunFrames(n); }

    // Not owned here: SetUp creates the object anew for each test, so the pointer must not be used
    // after TearDown.
    GameObject* canvas = nullptr;
    ConsoleCapture console;
};

TEST_F(LayoutAndWidgetTest, ClampAndApproximateComparison) {
    struct Case {
        float v, min, max, expected;
    };
    // A maximum of 0 means no upper limit, so 5 stays 5 in the first case. The minimum is tested
    // first, which shows when the limits cross at 5 and 3: 4 is below 5 and becomes 5, while 6
    // passes that test and is then cut to 3.
    for (auto c : {Case{5, 1, 0, 5}, Case{5, 1, 3, 3}, Case{0, 1, 3, 1}, Case{0, 5, 3, 5}, Case{4, 5, 3, 5}, Case{6, 5, 3, 3},
                   Case{-2, -5, -1, -2}})
        EXPECT_FLOAT_EQ(::ui::SelfSizingLayoutElement::Clamp(c.v, c.min, c.max), c.expected) << c.v << " " << c.min << " " << c.max;
    // Floats near 100 are about 0.0000076 apart, so 100.00001 is the very next value and counts as
    // equal. 100.001 is over a hundred steps away and does not.
    EXPECT_TRUE(::ui::SelfSizingLayoutElement::Approximately(100.0f, 100.00001f));
    EXPECT_FALSE(::ui::SelfSizingLayoutElement::Approximately(100.0f, 100.001f));
    EXPECT_TRUE(::ui::SelfSizingLayoutElement::Approximately(0.0f, 0.0f));
}

TEST_F(LayoutAndWidgetTest, TextElementTakesTheLabelsPreferredSizeWithinItsLimits) {
    auto& go = Rect("Label", {10, 10});
    auto text = go.AddComponent<platform::ui::Text>();
    text->fontSize = 20;
    text->SetText("Hello\nsé");  // longest line 5 characters, 2 lines
    EXPECT_FLOAT_EQ(text->preferredWidth(), 50);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 40);
    auto element = go.AddComponent<::ui::TextLayoutElement>();
    element->text = text;
    element->fitWidth = element->fitHeight = true;
    // With the minimum on the next line, each axis meets one limit: the width of 50 is cut to 40
    // and the height of 40 is raised to 45. The zeros leave the other side of each axis open.
    element->maxValue = {40, 0};
    element->minValue = {0, 45};
    go.SetActive(true);
    EXPECT_TRUE(element->isValid());
    Frames(1);
    EXPECT_FLOAT_EQ(RectOf(go)->sizeDelta.x, 40);
    EXPECT_FLOAT_EQ(RectOf(go)->sizeDelta.y, 45);
    EXPECT_EQ(element->Tracker().Driven(*RectOf(go)), DrivenTransformProperties::SizeDeltaX | DrivenTransformProperties::SizeDeltaY);
    // Not fitting the width: every pass gives the claims back; the height is claimed again.
    element->fitWidth = false;
    text->SetText("Hi");
    // Changing fitWidth is a plain field write that notifies nobody, so the new pass has to be
    // requested.
    element->SetDirty();
    Frames(1);
    // "Hi" would prefer a width of 20, but the width is no longer fitted and keeps its last value.
    // Giving up a claim does not restore the earlier size.
    EXPECT_FLOAT_EQ(RectOf(go)->sizeDelta.x, 40);
    EXPECT_EQ(element->Tracker().Driven(*RectOf(go)), DrivenTransformProperties::SizeDeltaY);
    // Disabling gives everything back and asks for a new layout.
    element->SetEnabled(false);
    EXPECT_EQ(element->Tracker().Driven(*RectOf(go)), DrivenTransformProperties::None);
    EXPECT_TRUE(LayoutRebuilder::IsMarked(*RectOf(go)));
}

TEST_F(LayoutAndWidgetTest, FollowElementGivesTheGroupItsPreferredSize) {
    auto& outer = Rect("Outer", {100, 50});
    auto& inner = GameObject::Create("Group", &outer.transform());
    // The group fills the outer rectangle, so a new outer size reaches the group as well.
    platform::ui::EnsureRect(inner)->StretchToParent();
    auto group = inner.AddComponent<platform::ui::VerticalLayoutGroup>();
    // With the spacing of 10 and two children of height 30, the preferred height is 5 + 30 + 10 +
    // 30 + 5 = 80. The second child starts 45 below the top: 5 + 30 + 10.
    group->padding.top = group->padding.bottom = 5;
    group->spacing = 10;
    for (const char* name : {"A", "B"}) platform::ui::EnsureRect(GameObject::Create(name, &inner.transform()))->sizeDelta = {100, 30};
    EXPECT_FLOAT_EQ(group->preferredHeight(), 80);
    EXPECT_FLOAT_EQ(group->preferredWidth(), 100);
    auto follow = outer.AddComponent<::ui::FollowLayoutElementPreferredSize>();
    follow->target = group;
    follow->fitWidth = follow->fitHeight = true;
    // The width already fits, so it stays though it is under the minimum; the height is clamped.
    follow->minValue = {150, 0};
    // Cuts the preferred height from 80 to 70; the 0 leaves the width without a maximum.
    follow->maxValue = {0, 70};
    outer.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(RectOf(outer)->sizeDelta.x, 100);
    EXPECT_FLOAT_EQ(RectOf(outer)->sizeDelta.y, 70);
    EXPECT_EQ(follow->Tracker().Driven(*RectOf(outer)), DrivenTransformProperties::SizeDeltaY);
    // The resize asked for another pass, which finds nothing to change and claims nothing.
    Frames(1);
    EXPECT_FLOAT_EQ(RectOf(outer)->sizeDelta.y, 70);
    EXPECT_EQ(follow->Tracker().Driven(*RectOf(outer)), DrivenTransformProperties::None);
    // Without a maximum it follows the group.
    follow->maxValue = {0, 0};
    // The limits are plain fields too, so lifting the maximum takes effect only once a pass is
    // requested.
    follow->SetDirty();
    Frames(2);
    EXPECT_FLOAT_EQ(RectOf(outer)->sizeDelta.y, 80);
    // The group stacked its children from the top, after the padding.
    EXPECT_FLOAT_EQ(RectOf(inner.transform().GetChild(1).gameObject())->anchoredPosition().y, -45);
}

// Resizes another element from inside the layout pass.
class Resizer : public Cloneable<Resizer>, public platform::ui::ILayoutController {
public:
    Ref<::ui::TextLayoutElement> other;
    // Calls the other element's size-change hook in the middle of a pass without really resizing
    // it. That is enough to exercise the case where a mark must wait.
    void SetLayoutHorizontal() override {
        if (other) other->OnRectTransformDimensionsChange();
    }
    void SetLayoutVertical() override {}
};

TEST_F(LayoutAndWidgetTest, ResizeDuringARebuildMarksAtTheEndOfTheFrame) {
    auto& go = Rect("Label", {10, 10});
    auto element = go.AddComponent<::ui::TextLayoutElement>();
    element->text = go.AddComponent<platform::ui::Text>();
    go.SetActive(true);
    Frames(1);
    // The element must start unmarked, or the check after the forced rebuild would say nothing
    // about the resize.
    ASSERT_FALSE(LayoutRebuilder::IsMarked(*RectOf(go)));
    auto& driver = Rect("Driver", {10, 10});
    driver.SetActive(true);
    driver.AddComponent<Resizer>()->other = element;
    // Runs a pass for the driver alone, which triggers the Resizer while the rebuild is under way.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*RectOf(driver));
    // The request made during the pass is not lost, only held back: it turns into a mark at the
    // end of the frame, as the checks further down show.
    EXPECT_FALSE(LayoutRebuilder::IsMarked(*RectOf(go)));
    // Outside a pass the mark is made at once.
    element->OnRectTransformDimensionsChange();
    EXPECT_TRUE(LayoutRebuilder::IsMarked(*RectOf(go)));
    Frames(1);  // this frame's pass takes it; the deferred mark lands at the frame's end
    EXPECT_TRUE(LayoutRebuilder::IsMarked(*RectOf(go)));
    Frames(1);
    // This second frame used up the deferred mark and nothing asked for another, so the element
    // settles instead of being laid out forever.
    EXPECT_FALSE(LayoutRebuilder::IsMarked(*RectOf(go)));
}

TEST_F(LayoutAndWidgetTest, AnimationButtonPopsBackToOneAndEnablingRestoresItsScale) {
    auto& go = GameObject::Create("Button");
    // A starting scale other than 1 lets the test tell "returned to 1" from "restored to its own
    // scale".
    go.transform().SetLocalScale({2, 2, 2});
    auto button = go.AddComponent<platform::ui::Button>();
    auto anim = go.AddComponent<::ui::AnimationButton>();
    platform::ui::PointerEventData data;
    Time::SetTimeScale(0);  // the button animates on unscaled time
    anim->OnPointerDown(data);
    Frames(12);
    // The pressed scale is absolute: 0.92, not 0.92 times the starting 2, which would be 1.84.
    EXPECT_NEAR(go.transform().localScale().x, 0.92f, 1e-4);
    anim->OnPointerUp(data);
    Frames(6);
    // Caught near the top of the bounce, where the scale is still moving, hence the wide tolerance
    // of 0.05.
    EXPECT_NEAR(go.transform().localScale().x, 1.08f, 0.05f);
    Frames(20);
    // The release ends at 1 and not at the object's own 2. Only the switch-off below brings the 2
    // back.
    EXPECT_NEAR(go.transform().localScale().x, 1.0f, 1e-4);
    go.SetActive(false);
    // The scale from before the presses is back as soon as the object is switched off, without
    // waiting for it to be enabled again.
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 2);
    go.SetActive(true);
    // A button that is not interactable does not animate.
    button->interactable = false;
    EXPECT_TRUE(anim->IgnoreAnimate());
    anim->OnPointerDown(data);
    anim->OnPointerUp(data);
    // Also shows that switching the object off left no earlier animation running.
    EXPECT_EQ(tween::TweenManager::TotalPlayingTweens(), 0);
}

TEST_F(LayoutAndWidgetTest, MechButtonEffectsAndSounds) {
    auto& go = Rect("Mech", {0, 0});
    // Filling the canvas puts the button under the click at (540, 960), the centre of the 1080 by
    // 1920 screen.
    RectOf(go)->StretchToParent();
    go.AddComponent<platform::ui::Image>();
    auto button = go.AddComponent<platform::ui::Button>();
    auto mech = go.AddComponent<::ui::MechButton>();
    auto effect = [&](const std::string& name) {
        auto& e = GameObject::Create(name);
        // Effects start switched off, so finding one active later means the button turned it on.
        e.SetActive(false);
        return Ref<GameObject>(e);
    };
    mech->defaultParticles = {effect("Default")};
    mech->appearParticles = {effect("Appear")};
    mech->hoverParticles = {effect("Hover")};
    mech->pressParticles = {effect("Press")};
    mech->sfxName = "other";
    go.SetActive(true);
    // Activation overwrites the name set above with the button's own sound. A different sound has
    // to be assigned after the object is active.
    EXPECT_EQ(mech->sfxName, "btn_team_menu_select");
    EXPECT_EQ(mech->Btn(), button);
    platform::ui::PointerEventData data;
    mech->OnPointerEnter(data);
    // Hovering shows nothing while the default effects are off. The same call works further down,
    // once SetDefaultParticleActive(true) has been made.
    EXPECT_FALSE(mech->hoverParticles[0]->activeSelf());
    mech->SetDefaultParticleActive(true);
    EXPECT_TRUE(mech->defaultParticles[0]->activeSelf());
    mech->OnPointerEnter(data);
    EXPECT_TRUE(mech->hoverParticles[0]->activeSelf());
    mech->OnPointerExit(data);
    EXPECT_FALSE(mech->hoverParticles[0]->activeSelf());
    // A click through the input dispatcher on a button that is not interactable still shows its effects.
    button->interactable = false;
    GameObject::Create("EventSystem").AddComponent<platform::ui::EventSystem>()->Click({540, 960});
    EXPECT_TRUE(mech->pressParticles[0]->activeSelf());
    mech->EnableAppearParticle();
    // Brings the hover effect back, so that all four kinds of effect are on before the call that
    // must switch every one of them off.
    mech->OnPointerEnter(data);
    mech->SetDisableAllFx();
    EXPECT_FALSE(mech->appearParticles[0]->activeSelf());
    EXPECT_FALSE(mech->defaultParticles[0]->activeSelf());
    EXPECT_FALSE(mech->pressParticles[0]->activeSelf());
    EXPECT_FALSE(mech->IsActiveHover());
    // Without a sound name the pointer sound says so.
    auto& silent = GameObject::Create("Silent");
    silent.AddComponent<::ui::MechPointerEvent>()->OnPointerEnter(data);
    EXPECT_TRUE(console.Contains("Silent missing sfx"));
}

TEST_F(LayoutAndWidgetTest, RotatesObjectsWithTheDeviceOrientation) {
    using O = DeviceOrientation;
    // Only the three turned orientations give an angle. Lying flat or unknown counts as upright,
    // so a device put on a table goes back to 0.
    for (auto [orientation, angle] : std::vector<std::pair<O, float>>{{O::Unknown, 0}, {O::Portrait, 0}, {O::PortraitUpsideDown, 180},
                                                                    {O::LandscapeLeft, -90}, {O::LandscapeRight, 90}, {O::FaceUp, 0},
                                                                    {O::FaceDown, 0}})
        EXPECT_FLOAT_EQ(::ui::RotateUIFollowOrientation::AngleFor(orientation), angle);
    Application::SetDeviceOrientation(O::Portrait);
    auto detector = GameObject::Create("Detector").AddComponent<foundation::DetectRotateOrientation>();
    auto& turned = GameObject::Create("Turned");
    // Only z should follow the device: 45 has to turn to 0, while y must still be 10 afterwards.
    turned.transform().SetLocalEulerAngles({-360, 10, 45});
    auto& host = GameObject::Create("Host");
    host.SetActive(false);
    auto rotate = host.AddComponent<::ui::RotateUIFollowOrientation>();
    rotate->listObjects = {Ref<GameObject>(turned)};
    rotate->detectRotateOrientation = detector;
    host.SetActive(true);
    // Forty frames also leave the turn time to finish, since the angle is animated and not set at
    // once.
    Frames(40);  // told the current orientation when it starts
    // Brings the angle into the range from 0 to 360, so -90 reads as 270. Adding 720 first keeps
    // the input to fmod from being negative for angles down to -720.
    auto z = [&] { return std::fmod(turned.transform().localEulerAngles().z + 720.0f, 360.0f); };
    EXPECT_NEAR(z(), 0, 1e-3);
    EXPECT_NEAR(turned.transform().localEulerAngles().y, 10, 1e-3);
    Application::SetDeviceOrientation(O::LandscapeLeft);
    Frames(45);
    EXPECT_NEAR(z(), 270, 1e-3);
    Application::SetDeviceOrientation(O::FaceDown);
    Frames(45);
    EXPECT_NEAR(z(), 0, 1e-3);
    // Setting the orientation by hand tells the subscribers at once (the detector then follows
    // the device again at its next check).
    rotate->RotateScreen(O::PortraitUpsideDown);
    EXPECT_EQ(detector->state.Value(), O::PortraitUpsideDown);
    Frames(3);
    // Three frames in, the turn towards 180 has begun but is far from done, so the test asks only
    // that the angle has left 0.
    EXPECT_GT(std::fabs(z()), 1.0f);
}

TEST_F(LayoutAndWidgetTest, CameraStackOrdersCamerasAroundOneBase) {
    // The object is inactive while the two flags are set, because the stacker registers itself on
    // activation and needs them by then.
    auto stacker = [&](const std::string& name, bool base, int order) {
        auto& go = GameObject::Create(name);
        go.SetActive(false);
        go.AddComponent<Camera>();
        auto s = go.AddComponent<::ui::CameraStacker>();
        s->isBaseCameraStack = base;
        s->orderInCameraStack = order;
        return s;
    };
    auto names = [] {
        std::vector<std::string> out;
        for (auto& s : ::ui::CameraStacker::CameraStackers()) out.push_back(s->gameObject().name());
        return out;
    };
    auto top = stacker("Top", false, 2);
    auto middle = stacker("Middle", false, 1);
    top->gameObject().SetActive(true);
    middle->gameObject().SetActive(true);
    // Stackers activated before any base are not listed yet; they are picked up when the base
    // arrives.
    EXPECT_TRUE(names().empty());
    auto base = stacker("Base", true, 0);
    base->gameObject().SetActive(true);
    // The base gathers those waiting and sorts them by order, so Middle (1) precedes Top (2)
    // although Top was activated first. The base itself is not in the list.
    EXPECT_EQ(names(), (std::vector<std::string>{"Middle", "Top"}));
    auto late = stacker("Late", false, 0);
    late->gameObject().SetActive(true);
    // Late has order 0 and would sort first, but a stacker that joins an existing base is
    // appended. Activation order therefore matters once the base is there.
    EXPECT_EQ(names(), (std::vector<std::string>{"Middle", "Top", "Late"}));
    try {
        top->UpdateCameraStack();
        // Reached only if the call did not throw, and makes the test fail in that case.
        ADD_FAILURE() << "a stacker that is not the base updated the stack";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Camera stack should be updated by the base camera!");
    }
    auto second = stacker("Second", true, 0);
    second->gameObject().SetActive(true);
    EXPECT_TRUE(console.Contains("Have 2 camera base on scene"));
    // The newer base takes over from the older one; having two is reported on the console but is
    // not an error.
    EXPECT_EQ(::ui::CameraStacker::BaseCamera(), second);
    second->gameObject().SetActive(false);
    // Switching off the current base leaves none and empties the list, even though the first base
    // is still active. It does not step back in by itself.
    EXPECT_FALSE(::ui::CameraStacker::BaseCamera());
    EXPECT_TRUE(names().empty());
}

TEST_F(LayoutAndWidgetTest, ScalerMatchesWidthOrHeightByTheScreensAspect) {
    struct Case {
        int width, height;
        float match;
    };
    // As width over height, these are 0.5, 0.5625, 0.56, 1.78 and 2. In portrait the narrow 0.5
    // matches the width (0) and the two near 9:16 match the height (1). In landscape 16:9 matches
    // the width and the wider 2:1 the height.
    for (auto c : {Case{1000, 2000, 0}, Case{1080, 1920, 1}, Case{560, 1000, 1}, Case{1920, 1080, 0}, Case{2000, 1000, 1}}) {
        Screen::SetResolution(c.width, c.height);
        auto& go = GameObject::Create("Scaler");
        go.SetActive(false);
        auto scaler = go.AddComponent<platform::ui::CanvasScaler>();
        // Starts halfway, so a result of either 0 or 1 proves that the component wrote the value
        // on activation.
        scaler->matchWidthOrHeight = 0.5f;
        go.AddComponent<::ui::ScaleScreenRatio>();
        go.SetActive(true);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    }
}

} // namespace

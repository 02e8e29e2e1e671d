// The scene components of the feature template: the toast, the build label and the rotation.
#include <gtest/gtest.h>

#include <string>

#include "features/components/FeatureToastController.h"
#include "features/components/SceneComponents.h"
#include "platform/anim/tween/Tween.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace {

using features::FeatureToastController;
using features::ToastPosition;
using platform::GameObject;

// Builds a root object with a bottom, a top and a centre anchor, plus one toast object that the
// tests share through the `toast` controller. The toast starts inactive under the bottom anchor,
// so a test that sees it active or under another parent knows that `ShowToast` did it.
class SceneComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        auto& root = GameObject::Create("Toasts");
        toast = root.AddComponent<FeatureToastController>();
        // Pairs each anchor name with the address of the controller field it fills, so one loop
        // body creates the child and stores the reference.
        for (auto [name, slot] : {std::pair{"Bottom", &toast->bottomObj}, {"Top", &toast->topObj}, {"Center", &toast->centerObj}})
            *slot = platform::Ref<GameObject>(&GameObject::Create(name, &root.transform()));
        auto& toastObject = GameObject::Create("Toast", &toast->bottomObj->transform());
        toastObject.SetActive(false);
        toast->toastObj = platform::Ref<GameObject>(&toastObject);
        toast->txtToast = toastObject.AddComponent<platform::ui::Text>();
    }
    void TearDown() override {
        // Tests here stop game time by setting the scale to 0. Putting it back to 1 keeps that
        // from leaking into the next test.
        platform::Time::SetTimeScale(1);
        platform::Engine::Reset();
    }
    // Turns seconds into whole frames at 60 per second. Adding 0.5 before the cast rounds to the
    // nearest frame, so 0.6 s gives 36 frames even if the product lands just below 36.
    static void Seconds(double s) { platform::FrameLoop::Main().RunFrames(static_cast<int>(s * 60 + 0.5)); }
    platform::Transform& ToastTransform() const { return toast->toastObj->transform(); }
    platform::Transform* ToastParent() const { return ToastTransform().parent(); }

    platform::Ref<FeatureToastController> toast;
};

TEST_F(SceneComponentsTest, ToastRisesUnderItsAnchorInOneSecondOfRealTimeAndHides) {
    struct Case {
        const char* name;
        ToastPosition position;
        GameObject* (*anchor)(const FeatureToastController&);
        float timeScale;
    };
    // The row with time scale 0 proves that the rise runs on real time, and the row with position
    // 7, which has no anchor of its own, proves the fallback to the bottom anchor. The anchors are
    // looked up through functions because the fixture's objects exist only at run time.
    const Case cases[] = {
        {"centre", ToastPosition::Center, [](const FeatureToastController& t) { return t.centerObj.Get(); }, 1},
        {"centre with the game stopped", ToastPosition::Center, [](const FeatureToastController& t) { return t.centerObj.Get(); }, 0},
        {"top", ToastPosition::Top, [](const FeatureToastController& t) { return t.topObj.Get(); }, 1},
        {"unknown position", static_cast<ToastPosition>(7), [](const FeatureToastController& t) { return t.bottomObj.Get(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Time::SetTimeScale(c.timeScale);
        // Each case reuses the toast object that the previous case left hidden at height 100, so
        // the start height and the active flag must be set anew by every call.
        toast->ShowToast("There is no Ads!", 0, -200, c.position);
        EXPECT_EQ(ToastParent(), &c.anchor(*toast)->transform());
        EXPECT_TRUE(toast->toastObj->activeSelf());
        EXPECT_FLOAT_EQ(ToastTransform().localPosition().y, -200);
        EXPECT_EQ(toast->txtToast->text(), "There is no Ads!");
        Seconds(0.5);
        float halfway = ToastTransform().localPosition().y;
        // Halfway is checked as a range between the start at -200 and the end at 100, so the test
        // does not depend on the easing curve.
        EXPECT_GT(halfway, -200);
        EXPECT_LT(halfway, 100);
        // Brings the total to 1.1 s, a little past the one-second rise, so frame rounding cannot
        // leave the tween unfinished.
        Seconds(0.6);
        EXPECT_FLOAT_EQ(ToastTransform().localPosition().y, 100);
        EXPECT_FALSE(toast->toastObj->activeSelf());
    }
}

TEST_F(SceneComponentsTest, ANewToastCutsThePreviousOneShort) {
    // The two toasts differ in text, x and anchor, so anything left over from the first shows up
    // in the checks on the second.
    toast->ShowToast("first", 10, 0, ToastPosition::Top);
    Seconds(0.8);
    toast->ShowToast("second", 0, -50, ToastPosition::Bottom);
    EXPECT_EQ(toast->txtToast->text(), "second");
    EXPECT_FLOAT_EQ(ToastTransform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(ToastTransform().localPosition().y, -50);
    // The first toast's end (0.2 s away) must not hide the second one.
    Seconds(0.5);
    // 1.3 s after the first toast began and 0.5 s after the second: an end callback surviving from
    // the first would have hidden the object by now.
    EXPECT_TRUE(toast->toastObj->activeSelf());
    // A count of one shows that the first tween was stopped, not left running beside the second.
    EXPECT_EQ(platform::tween::TweenManager::TotalPlayingTweens(), 1);
    Seconds(0.6);
    EXPECT_FALSE(toast->toastObj->activeSelf());
}

TEST_F(SceneComponentsTest, AToastWithoutItsObjectsDoesNothing) {
    // None of this controller's references are set, so `ShowToast` has neither an object to show
    // nor a text to write to.
    auto bare = GameObject::Create("Bare").AddComponent<FeatureToastController>();
    EXPECT_NO_THROW(bare->ShowToast("nothing to show it on", 0, 0, ToastPosition::Center));
    bare->toastObj = toast->toastObj;  // no anchors: it goes to the root
    EXPECT_NO_THROW(bare->ShowToast("rootless", 0, 0, ToastPosition::Top));
    // The borrowed toast sat under the fixture's bottom anchor, so a null parent shows that it was
    // really moved to the root.
    EXPECT_EQ(ToastParent(), nullptr);
    EXPECT_TRUE(toast->toastObj->activeSelf());
}

TEST_F(SceneComponentsTest, BuildLabelWritesItsStampAndHidesItselfWhenItWakes) {
    auto& label = GameObject::Create("Version");
    // The object must be inactive while its fields are filled. Otherwise the component would wake
    // when added, before it has a text or a stamp to write.
    label.SetActive(false);
    auto version = label.AddComponent<features::FeatureGameVersion>();
    version->txtVersion = label.AddComponent<platform::ui::Text>();
    version->BuildInfo = "v1.0.0 (46)";
    label.SetActive(true);
    EXPECT_EQ(version->txtVersion->text(), "v1.0.0 (46)");
    // Activation runs the wake step at once, and that step switches the object off again, so no
    // frame has to pass before this check.
    EXPECT_FALSE(label.activeSelf());
}

TEST_F(SceneComponentsTest, RotationTurnsFiftyDegreesPerSecondOfGameTimeAboutZ) {
    auto& spinner = GameObject::Create("Spinner");
    auto rotate = spinner.AddComponent<features::FeatureAutoRotate>();
    Seconds(1);
    // One frame turns the object by 50 / 60, about 0.83 degrees, so a tolerance of 1 allows for
    // one frame more or less.
    EXPECT_NEAR(spinner.transform().localEulerAngles().z, 50, 1.0);
    EXPECT_FLOAT_EQ(spinner.transform().localEulerAngles().x, 0);
    // With game time stopped, another second of frames must add nothing to the angle.
    platform::Time::SetTimeScale(0);
    float stopped = spinner.transform().localEulerAngles().z;
    Seconds(1);
    EXPECT_FLOAT_EQ(spinner.transform().localEulerAngles().z, stopped);
}

} // namespace

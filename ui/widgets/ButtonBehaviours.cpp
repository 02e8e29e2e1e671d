/*
 * Reacts to pointer, orientation and lifecycle callbacks, with each component keeping its own
 * state except the camera stackers. Those share one base reference and one list: the base fills
 * the list by a scene search when it is enabled, later stackers add themselves through it, and
 * disabling the registered base clears both. The sound components share the playing step of their
 * base class, and orientation changes arrive through a subscription made in Start.
 */
#include "ui/widgets/ButtonBehaviours.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/audio/AudioService.h"
#include "platform/core/Console.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"

namespace ui {

// ---- AnimationButton ----

void AnimationButton::Awake() {
    initialScale = transform().localScale();
    button = GetComponent<platform::ui::Button>();
}
// A button disabled in the middle of a press may be left at another scale, so both hooks put back
// the scale read in Awake.
void AnimationButton::OnEnable() { transform().SetLocalScale(initialScale); }
void AnimationButton::OnDisable() { transform().SetLocalScale(initialScale); }

// A button that is not interactable gives no press feedback; an object without a Button still
// animates.
bool AnimationButton::IgnoreAnimate() const { return ignoreAnimate || (button && !button->interactable); }

platform::tween::TweenPtr AnimationButton::ScaleTween(float value, float time) {
    auto tween = platform::tween::DOScale(transform(), value, time);
    // SetUpdate(true) runs the tween on unscaled time, so buttons still respond while game time is
    // stopped.
    tween->SetEase(platform::tween::Ease::Linear).SetUpdate(true);
    return tween;
}

void AnimationButton::OnPointerDown(platform::ui::PointerEventData&) {
    if (IgnoreAnimate()) return;
    ScaleTween(minSize, duration);
}

void AnimationButton::OnPointerUp(platform::ui::PointerEventData&) {
    if (IgnoreAnimate()) return;
    auto sequence = platform::tween::DOSequence();
    // With the default fields the scale goes to 1.08, then 0.92, then 1.0 in steps of 0.1 s, 0.3 s
    // in all.
    sequence->Append(ScaleTween(maxSize, duration)).Append(ScaleTween(minSize, duration)).Append(ScaleTween(1.0f, duration));
    sequence->SetUpdate(true);
}

// ---- sounds ----

void BaseMechSFX::OnPlaySfx() {
    if (sfxName.empty()) {
        platform::Console::Error(gameObject().name() + " missing sfx");
        return;
    }
    // With no audio service the sound is skipped without an error, unlike a missing name.
    if (auto* audio = foundation::AudioService::Instance()) audio->PlaySound(sfxName);
}

void BaseMechSFX::ConvertClipToString() {
    if (!obj) return;
    sfxName = obj->name();
    obj.reset();
}

namespace {
void SetAll(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}
} // namespace

void MechButton::Awake() {
    sfxName = "btn_team_menu_select";
    btn = GetComponent<platform::ui::Button>();
    isActiveHover = false;
}

void MechButton::OnPointerClick(platform::ui::PointerEventData&) {
    OnPlaySfx();
    SetAll(pressParticles, true);
}

void MechButton::OnPointerEnter(platform::ui::PointerEventData&) {
    if (isActiveHover && btn && btn->interactable) SetAll(hoverParticles, true);
}

void MechButton::OnPointerExit(platform::ui::PointerEventData&) { SetAll(hoverParticles, false); }

// The flag also decides whether OnPointerEnter may show the hover effects; SetActiveHover changes
// that alone.
void MechButton::SetDefaultParticleActive(bool isActive) {
    isActiveHover = isActive;
    SetAll(defaultParticles, isActive);
}

void MechButton::EnableAppearParticle() { SetAll(appearParticles, true); }

void MechButton::SetDisableAllFx() {
    SetAll(appearParticles, false);
    SetDefaultParticleActive(false);
    SetAll(pressParticles, false);
}

void MechPointerEvent::OnPointerEnter(platform::ui::PointerEventData&) { OnPlaySfx(); }

// ---- RotateUIFollowOrientation ----

void RotateUIFollowOrientation::Start() {
    if (!detectRotateOrientation) return;
    orientationSubscription_ = detectRotateOrientation->state.Subscribe(
        [this](const platform::DeviceOrientation& orientation) { OnChangeOrientation(orientation); });
}

void RotateUIFollowOrientation::OnDestroy() {
    if (orientationSubscription_) orientationSubscription_.End();
    orientationSubscription_.End();
}

float RotateUIFollowOrientation::AngleFor(platform::DeviceOrientation orientation) {
    switch (orientation) {
    case platform::DeviceOrientation::PortraitUpsideDown: return 180;
    case platform::DeviceOrientation::LandscapeLeft: return -90;
    case platform::DeviceOrientation::LandscapeRight: return 90;
    default: return 0;
    }
}

void RotateUIFollowOrientation::OnChangeOrientation(platform::DeviceOrientation orientation) {
    float angle = AngleFor(orientation);
    auto wrap360 = [](float a) {
        // fmod keeps the sign, so -90 stays -90 here and becomes 270 on the next line.
        a = std::fmod(a, 360.0f);
        return a < 0 ? a + 360.0f : a;
    };
    for (auto& object : listObjects) {
        if (!object) continue;
        platform::Transform* t = &object->transform();
        platform::Vector3 start = t->localEulerAngles();
        start = {wrap360(start.x), wrap360(start.y), wrap360(start.z)};
        t->SetLocalEulerAngles(start);
        // The shortest way round, as the tweening library turns by default.
        float delta = std::remainder(angle - start.z, 360.0f);
        // After LandscapeLeft, z is 270. Turning to 0 gives remainder(-270, 360) = 90, so the end
        // is 360: a quarter turn forward instead of three quarters back.
        platform::Vector3 end{start.x, start.y, start.z + delta};
        auto tween = platform::tween::To<platform::Vector3>([t] { return t->localEulerAngles(); },
                                                            [t](platform::Vector3 v) { t->SetLocalEulerAngles(v); }, end, 0.5f);
        // The tween's functions hold a raw transform pointer, so the tween is linked to the object
        // and must not outlive it.
        tween->SetLink(*object);
    }
}

void RotateUIFollowOrientation::RotateScreen(platform::DeviceOrientation orientation) {
    if (detectRotateOrientation) detectRotateOrientation->state.SetValue(orientation);
}

// ---- CameraStacker ----

namespace {
// A function-local static is built on first use, so it does not depend on start-up order between
// source files.
platform::Ref<CameraStacker>& SharedBase() {
    static platform::Ref<CameraStacker> base;
    return base;
}
} // namespace

std::vector<platform::Ref<CameraStacker>>& CameraStacker::CameraStackers() {
    static std::vector<platform::Ref<CameraStacker>> list;
    return list;
}

platform::Ref<CameraStacker> CameraStacker::BaseCamera() { return SharedBase(); }

void CameraStacker::ResetShared() {
    SharedBase() = {};
    CameraStackers().clear();
}

void CameraStacker::RequireBase() const {
    if (!isBaseCameraStack) throw std::logic_error("Camera stack should be updated by the base camera!");
}

void CameraStacker::OnEnable() {
    if (!curCamera) curCamera = GetComponent<platform::Camera>();
    auto& base = SharedBase();
    if (isBaseCameraStack) {
        if (base && base.Get() != this) platform::Console::Warning("Have 2 camera base on scene");
        base = platform::Ref<CameraStacker>(*this);
        UpdateCameraStack();
    } else if (base) {
        // With no base yet, nothing is registered here; the base's own scene search can pick this
        // stacker up later.
        base->AddToCameraStack(*this);
    }
}

void CameraStacker::OnDisable() {
    auto& base = SharedBase();
    // A base that a newer one has replaced must not clear the newer one's registration.
    if (isBaseCameraStack && base.Get() == this) {
        base = {};
        CameraStackers().clear();
    }
}

void CameraStacker::UpdateCameraStack() {
    RequireBase();
    std::vector<platform::Ref<CameraStacker>> found;
    // A stacker whose camera is not set yet, such as one not enabled so far, is left out; its own
    // OnEnable adds it later.
    for (auto& stacker : platform::FindObjectsOfType<CameraStacker>())
        if (stacker.Get() != this && stacker->curCamera) found.push_back(stacker);
    std::stable_sort(found.begin(), found.end(), [](const platform::Ref<CameraStacker>& a, const platform::Ref<CameraStacker>& b) {
        return a->orderInCameraStack < b->orderInCameraStack;
    });
    if (found == CameraStackers()) return;
    CameraStackers() = std::move(found);
    UpdateCameraStackInternal();
}

void CameraStacker::AddToCameraStack(CameraStacker& cameraStacker) {
    RequireBase();
    auto& list = CameraStackers();
    // A stacker that is enabled again may still be listed and must not be listed twice.
    if (std::any_of(list.begin(), list.end(), [&](const platform::Ref<CameraStacker>& s) { return s.Get() == &cameraStacker; }))
        return;
    list.push_back(platform::Ref<CameraStacker>(cameraStacker));
    UpdateCameraStackInternal();
}

void CameraStacker::UpdateCameraStackInternal() {
    RequireBase();
    // The render pipeline's stack would be rebuilt here; a headless engine draws nothing.
}

// ---- ScaleScreenRatio ----

void ScaleScreenRatio::Awake() {
    float width = static_cast<float>(platform::Screen::width());
    float height = static_cast<float>(platform::Screen::height());
    float threshold = width > height ? LandscapeStandardScreenRatio : PortraitStandardScreenRatio;
    float ratio = width / height;
    // In landscape, 1920x1080 gives 1.78, below 1.8, so width is matched (0), while 2400x1080
    // gives 2.22 and matches height (1). In portrait, 1080x2400 gives 0.45, below 0.56, and
    // matches width. A square screen takes the portrait threshold.
    if (auto scaler = GetComponent<platform::ui::CanvasScaler>()) scaler->matchWidthOrHeight = ratio < threshold ? 0.0f : 1.0f;
}

} // namespace ui

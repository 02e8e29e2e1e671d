// Components that give buttons and screens the kit's standard feel:
//   AnimationButton            shrinks when pressed, pops back to scale 1 when released
//   BaseMechSFX                plays a named sound through the kit's audio service
//   MechButton                 a click sound and groups of effect objects (default, appear, hover, press)
//   MechPointerEvent           the sound when a pointer enters
//   RotateUIFollowOrientation  turns objects with the device orientation
//   CameraStacker              a registry of layered cameras around one base camera
//   ScaleScreenRatio           a canvas scaler matching width or height by the screen's aspect
#pragma once

#include "platform/core/Subscription.h"
#include <memory>
#include <string>
#include <vector>

#include "foundation/application/DetectRotateOrientation.h"
#include "platform/anim/tween/Tween.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace ui {

class AnimationButton : public platform::Cloneable<AnimationButton>,
                        public platform::ui::IPointerDownHandler,
                        public platform::ui::IPointerUpHandler {
public:
    float maxSize = 1.08f;
    float minSize = 0.92f;
    float duration = 0.1f;
    bool ignoreAnimate = false;

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnPointerUp(platform::ui::PointerEventData& eventData) override;
    bool IgnoreAnimate() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::tween::TweenPtr ScaleTween(float value, float time);

    platform::Vector3 initialScale = platform::Vector3::one();
    platform::Ref<platform::ui::Button> button;
};

class BaseMechSFX : public platform::Cloneable<BaseMechSFX> {
public:
    std::string sfxName;
    std::shared_ptr<platform::AudioClip> obj;

    // Editor-time: takes the clip's name as the sound's name.
    void ConvertClipToString();

protected:
    void OnPlaySfx();
};

class MechButton : public platform::Cloneable<MechButton, BaseMechSFX>,
                   public platform::ui::IPointerClickHandler,
                   public platform::ui::IPointerEnterHandler,
                   public platform::ui::IPointerExitHandler {
public:
    std::vector<platform::Ref<platform::GameObject>> defaultParticles, appearParticles, hoverParticles, pressParticles;

    const platform::Ref<platform::ui::Button>& Btn() const { return btn; }
    bool IsActiveHover() const { return isActiveHover; }

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;
    void OnPointerEnter(platform::ui::PointerEventData& eventData) override;
    void OnPointerExit(platform::ui::PointerEventData& eventData) override;
    void SetDefaultParticleActive(bool isActive);
    void EnableAppearParticle();
    void SetDisableAllFx();
    void SetActiveHover(bool pIsActiveHover) { isActiveHover = pIsActiveHover; }

protected:
    void Awake() override;

private:
    bool isActiveHover = false;
    platform::Ref<platform::ui::Button> btn;
};

class MechPointerEvent : public platform::Cloneable<MechPointerEvent, BaseMechSFX>, public platform::ui::IPointerEnterHandler {
public:
    void OnPointerEnter(platform::ui::PointerEventData& eventData) override;
};

class RotateUIFollowOrientation : public platform::Cloneable<RotateUIFollowOrientation> {
public:
    RotateUIFollowOrientation() = default;
    // A copy subscribes on its own when it starts.
    RotateUIFollowOrientation(const RotateUIFollowOrientation& other)
        : Cloneable(other), listObjects(other.listObjects), detectRotateOrientation(other.detectRotateOrientation) {}

    std::vector<platform::Ref<platform::GameObject>> listObjects;
    platform::Ref<foundation::DetectRotateOrientation> detectRotateOrientation;

    void OnChangeOrientation(platform::DeviceOrientation orientation);
    void RotateScreen(platform::DeviceOrientation orientation);
    // The z angle for an orientation.
    static float AngleFor(platform::DeviceOrientation orientation);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    platform::Subscription orientationSubscription_;
};

class CameraStacker : public platform::Cloneable<CameraStacker> {
public:
    bool isBaseCameraStack = false;
    int orderInCameraStack = 0;
    platform::Ref<platform::Camera> curCamera;

    // Shared by every stacker.
    static std::vector<platform::Ref<CameraStacker>>& CameraStackers();
    static platform::Ref<CameraStacker> BaseCamera();
    // Forgets the registered base and the list (tests).
    static void ResetShared();

    // Base stackers only; others throw std::logic_error.
    void UpdateCameraStack();
    void AddToCameraStack(CameraStacker& cameraStacker);
    void UpdateCameraStackInternal();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RequireBase() const;
};

class ScaleScreenRatio : public platform::Cloneable<ScaleScreenRatio> {
public:
    static constexpr float LandscapeStandardScreenRatio = 1.8f;
    static constexpr float PortraitStandardScreenRatio = 0.56f;

protected:
    void Awake() override;
};

} // namespace ui

// The character tray: one item per character of the level. An item shows the character's icon, a
// lock while the character is locked (a touch asks for a rewarded ad that unlocks it) and a dark
// layer while the character sings on a slot; an unlocked, idle item is dragged onto a slot.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "features/button/FeatureButtonModel.h"
#include "game/progress/GameProgressDataController.h"
#include "game/stage/GameStageServices.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/anim/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "ui/adapters/ListAdapters.h"
#include "ui/images/LoadImageHelper.h"

namespace game {

struct MelodyItemModel;
using MelodyItemModelPtr = std::shared_ptr<MelodyItemModel>;

// Placement the rewarded unlock is asked for.
inline constexpr const char* UnlockCharacterPlacement = "unlock_character_button";
// Tag of the stage's slot objects.
inline constexpr const char* AgentTag = "agent";

struct MelodyItemModel {
    std::string IconPath;
    // The hit slot and this model; set by the stage.
    std::function<void(platform::Ref<platform::GameObject>, MelodyItemModelPtr)> OnDragComplete;
    features::ButtonStatus ButtonStatus = features::ButtonStatus::On;
    std::string CharacterId;
};

class MelodyItemView : public platform::Cloneable<MelodyItemView, BaseItemViewTemplate>,
                       public platform::ui::IPointerDownHandler,
                       public platform::ui::IBeginDragHandler,
                       public platform::ui::IDragHandler,
                       public platform::ui::IEndDragHandler {
public:
    using PointerHandler = std::function<void(platform::ui::PointerEventData&)>;

    platform::Ref<platform::ui::Image> icon;
    platform::Ref<platform::ui::Image> darkFadeLayer;
    platform::Ref<platform::ui::Image> imageFrame;
    platform::Ref<platform::ui::Image> lockImage;

    PointerHandler OnClick;
    PointerHandler BeginDrag;
    PointerHandler Drag;
    PointerHandler EndDrag;

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnBeginDrag(platform::ui::PointerEventData& eventData) override;
    void OnDrag(platform::ui::PointerEventData& eventData) override;
    void OnEndDrag(platform::ui::PointerEventData& eventData) override;

    // Sorting order of the lifted item, above every other UI.
    static constexpr int LiftedSortingOrder = 100;
};

class MelodyItemPresenter : public BaseItemPresenterTemplate<MelodyItemView, MelodyItemModelPtr>,
                            public std::enable_shared_from_this<MelodyItemPresenter> {
    using Base = BaseItemPresenterTemplate<MelodyItemView, MelodyItemModelPtr>;

public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::IGameAssets, ui::LoadImageHelper,
                                      GameProgressDataController, IGameAdsServices>;
    MelodyItemPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets,
                        std::shared_ptr<ui::LoadImageHelper> loadImageHelper,
                        std::shared_ptr<GameProgressDataController> gameProgressDataController,
                        std::shared_ptr<IGameAdsServices> adsServices);

    void BindData(const MelodyItemModelPtr& item) override;
    void Dispose() override;
    void CheckButtonStatus();

    void OnClick(platform::ui::PointerEventData& eventData);
    void BeginDrag(platform::ui::PointerEventData& eventData);
    void Drag(platform::ui::PointerEventData& eventData);
    void EndDrag(platform::ui::PointerEventData& eventData);

    const MelodyItemModelPtr& Model() const { return model; }
    // Seconds the item takes to fly back to its tray place after a drag.
    static constexpr float ReturnSeconds = 0.3f;

private:
    bool CanDrag();
    platform::Task<> BindRoutine(MelodyItemModelPtr item);
    platform::Task<> EndDragRoutine(platform::ui::PointerEventData eventData);
    // The slot the drop landed on: the topmost element of the UI root's ray test, when tagged as
    // a slot. The lifted item has left that test, so its own graphics are skipped.
    platform::Ref<platform::GameObject> CheckDragCompleteCondition(const platform::ui::PointerEventData& eventData) const;

    std::shared_ptr<ui::LoadImageHelper> loadImageHelper;
    std::shared_ptr<GameProgressDataController> gameProgressDataController;
    std::shared_ptr<IGameAdsServices> adsServices;
    MelodyItemModelPtr model;
    platform::Vector3 defaultPosition;
    platform::Ref<platform::ui::Canvas> raycaster;
    int bindGeneration = 0;
};

class KeyboardAdapter
    : public platform::Cloneable<KeyboardAdapter, ui::BasicGridAdapter<MelodyItemModelPtr, MelodyItemView, MelodyItemPresenter>> {};

} // namespace game

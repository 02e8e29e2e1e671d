// The settings popup: music, sound and vibration on or off, and close. The settings belong to the
// feature template's settings controller; the popup only switches them, and each opening shows
// the controller's current values.
#pragma once

#include <memory>

#include "features/ads/FeatureAdsServices.h"
#include "features/button/FeatureButtonView.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/services/FeatureVibrateServices.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/di/Deps.h"

namespace game {

class SettingView : public platform::Cloneable<SettingView, BasePopupViewViewTemplate> {
public:
    // The panel that scales in and out.
    platform::Ref<platform::GameObject> settingPanel;
    platform::Ref<features::FeatureButtonView> soundButton, musicButton, vibrationButton, closeButton;
};

class SettingPresenter : public BasePopupPresenterTemplate<SettingView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, features::FeatureUserSettingDataControllerData,
                                      features::IFeatureVibrationService, features::FeatureAdsServices,
                                      ui::ScreenManager, ui::SceneDirector>;
    SettingPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                     std::shared_ptr<features::FeatureUserSettingDataControllerData> featureUserSettingDataControllerData,
                     std::shared_ptr<features::IFeatureVibrationService> featureVibrationService,
                     std::shared_ptr<features::FeatureAdsServices> featureAdsServices,
                     std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector);

    // Scales the panel in, binds the buttons, and asks for a collapsible banner or an MREC at the
    // bottom centre while the popup is up.
    platform::Task<> BindData() override;

    // A volume that is on goes to 0, one that is off to 1 (not back to what it was).
    void OnMusicButtonClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void OnSoundButtonClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    // Switching vibration on gives a light tap; switching it off gives none.
    void OnVibrationClick(const std::shared_ptr<features::FeatureButtonModel>& model);
    void OnCloseClick(const std::shared_ptr<features::FeatureButtonModel>& model);

    const std::shared_ptr<features::FeatureButtonModel>& BtnMusic() const { return btnMusic; }
    const std::shared_ptr<features::FeatureButtonModel>& BtnSound() const { return btnSound; }
    const std::shared_ptr<features::FeatureButtonModel>& BtnVibrations() const { return btnVibrations; }

protected:
    void InitButton();
    // Scales the panel out, then closes the popup.
    platform::Task<> CloseRoutine();

private:
    std::shared_ptr<features::FeatureUserSettingDataControllerData> featureUserSettingDataControllerData;
    std::shared_ptr<features::IFeatureVibrationService> featureVibrationService;
    std::shared_ptr<features::FeatureAdsServices> featureAdsServices;
    std::shared_ptr<features::FeatureButtonModel> btnMusic, btnSound, btnVibrations, btnClose;
};

} // namespace game

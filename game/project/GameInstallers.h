// The game's composition root. GameProjectInstaller adds the game to the project-wide container
// (once a run); the two scene installers fill each scene's own container, which dies with the scene.
//   "0.LoadingScene": LoadingSceneInstaller, the loading screen standing in the scene.
//   "1.MainScene":    MainSceneInstaller, the carousel, the state machine and the scene's services.
#pragma once

#include "features/components/FeatureToastController.h"
#include "platform/di/Installer.h"
#include "ui/root/BaseSceneInstaller.h"

namespace game {

// The packaged template that holds the UI event system of every scene.
inline constexpr const char* EventSystemResourcePath = "EventSystem";

// The game declares no signals of its own at project level.
class SignalDeclarationInstaller : public platform::di::Installer {
public:
    void InstallBindings() override {}
};

class GameProjectInstaller : public platform::di::Installer {
public:
    explicit GameProjectInstaller(platform::Ref<features::FeatureToastController> featureToastController = {})
        : featureToastController(std::move(featureToastController)) {}
    void InstallBindings() override;

    platform::Ref<features::FeatureToastController> featureToastController;
};

class BaseSceneInstallerTemplate : public ui::BaseSceneInstaller {
public:
    using ui::BaseSceneInstaller::BaseSceneInstaller;
};

class LoadingSceneInstaller : public BaseSceneInstallerTemplate {
public:
    using BaseSceneInstallerTemplate::BaseSceneInstallerTemplate;
    void InstallBindings() override;
};

class MainSceneInstaller : public BaseSceneInstallerTemplate {
public:
    using BaseSceneInstallerTemplate::BaseSceneInstallerTemplate;
    void InstallBindings() override;
};

} // namespace game

// The kit root installer in a project container: the kit's bindings resolve with the scopes they
// are bound with, and every screen-flow signal works in the project container and a scene's.
#include <gtest/gtest.h>

#include <memory>

#include "blueprint/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "foundation/application/ApplicationSignals.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/IAudioService.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/helpers/Fps.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/PlayerState.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "ui/RegisterTypes.h"
#include "ui/images/LoadImageHelper.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/timers/AutoCooldownTimer.h"

namespace {

using platform::di::DiContainer;

// Builds a project container with the kit installer and a scene container created from it, then
// lets the tests compare what the two resolve. Both are rebuilt for each test on a reset engine,
// so no instance or signal subscription carries over.
class KeystoneInstallerTest : public ::testing::Test {
protected:
    // The order matters: shared state is reset first, the types are registered before a container
    // needs them, and all bindings are in place before Start. The scene container is created from
    // the project once that has started.
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        ui::RegisterTypes(registry);
        project = DiContainer::Create();
        // The records manager of the feature template binds the stored records; the kit does not.
        project->Bind<foundation::SoundSetting>().AsCached();
        project->Install<ui::KeystoneInstaller>();
        project->Start();
        scene = project->CreateSubContainer();
        scene->Start();
    }
    // The scene container goes first because it resolves through the project container. The resets
    // at the end keep engine and asset state from reaching the next test.
    void TearDown() override {
        scene->Dispose();
        project->Dispose();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
    }

    // Subscribes, fires one default-made signal and expects to hear it exactly once, so a lost
    // signal (0) and a doubled one (2) both fail. T must be default-constructible. The type name
    // goes into the message because many signals run through this one line.
    template <class T>
    static void ExpectSignalWorks(DiContainer& container) {
        int heard = 0;
        auto token = container.Signals().Subscribe<T>([&] { ++heard; });
        container.Signals().Fire(T{});
        EXPECT_EQ(heard, 1) << platform::QualifiedTypeName<T>();
        // The handler refers to a local variable, so the subscription has to end before this
        // function returns; a later Fire would otherwise write to a variable that is gone.
        token.End();
    }
    // Runs the check for each type in the order listed. EXPECT does not stop the test, so one
    // failing signal does not hide the ones after it.
    template <class... Ts>
    static void ExpectSignalsWork(DiContainer& container) {
        (ExpectSignalWorks<Ts>(container), ...);
    }

    platform::ConsoleCapture console;
    std::shared_ptr<DiContainer> project;
    std::shared_ptr<DiContainer> scene;
};

TEST_F(KeystoneInstallerTest, SingleAndCachedBindingsGiveOneInstance) {
    auto manager = project->Resolve<ui::IScreenManager>();
    auto concrete = project->Resolve<ui::ScreenManager>();
    ASSERT_TRUE(manager);
    // Resolving by interface and by class must lead to the same object. The cast gives both
    // pointers the interface type, so their addresses can be compared.
    EXPECT_EQ(manager.get(), static_cast<ui::IScreenManager*>(concrete.get()));
    EXPECT_EQ(project->Resolve<ui::IScreenManager>(), manager);
    // The scene has no screen manager of its own and gets the project's. A separate one would keep
    // its own idea of which screens are open.
    EXPECT_EQ(scene->Resolve<ui::IScreenManager>(), manager);
    EXPECT_EQ(project->Resolve<ui::SceneDirector>(), project->Resolve<ui::SceneDirector>());
    EXPECT_EQ(scene->Resolve<ui::SceneDirector>(), project->Resolve<ui::SceneDirector>());
    EXPECT_EQ(project->Resolve<foundation::ILogService>(), scene->Resolve<foundation::ILogService>());
    EXPECT_EQ(project->Resolve<foundation::PlinthConfig>(), project->Resolve<foundation::PlinthConfig>());
    EXPECT_TRUE(project->Resolve<foundation::PlinthConfig>());
    EXPECT_EQ(project->Resolve<foundation::IGameAssets>(), project->Resolve<foundation::IGameAssets>());
    // The pool manager can be reached through the container and through its static Instance. Both
    // must give one object, or pools made through one would be missing from the other.
    EXPECT_EQ(project->Resolve<foundation::ObjectPoolManager>().get(), foundation::ObjectPoolManager::Instance());
    EXPECT_TRUE(project->Resolve<foundation::IAudioService>());
    EXPECT_TRUE(project->Resolve<foundation::IHandleUserDataServices>());
    EXPECT_EQ(project->Resolve<foundation::PlayerState>(), project->Resolve<foundation::PlayerState>());
    EXPECT_EQ(project->Resolve<ui::LoadImageHelper>(), scene->Resolve<ui::LoadImageHelper>());
    auto services = project->Resolve<ui::GameQueueActionServices>();
    // The same rule holds for the queue services: injected code and code using the static accessor
    // share one object.
    EXPECT_EQ(services.get(), ui::GameQueueActionServices::Instance());
    EXPECT_EQ(project->Resolve<ui::GameQueueActionContext>(), project->Resolve<ui::GameQueueActionContext>());
    // The frame-rate label stands on an object of its own, switched off when it starts.
    auto fps = project->Resolve<foundation::Fps>();
    ASSERT_TRUE(fps);
    EXPECT_EQ(fps->gameObject().name(), "Fps");
}

TEST_F(KeystoneInstallerTest, TimerFactoryMakesANewTimerEachTime) {
    auto factory = scene->Resolve<platform::di::Factory<ui::AutoCooldownTimer>>();
    // Unlike the bindings above, the factory is not shared: the scene and the project each get
    // their own.
    EXPECT_NE(factory, project->Resolve<platform::di::Factory<ui::AutoCooldownTimer>>());
    auto a = factory->Create();
    auto b = factory->Create();
    // Rules out null first, since one null and one real timer would also count as different below.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
}

TEST_F(KeystoneInstallerTest, SignalsWorkInTheProjectAndSceneContainers) {
    // The same signals are tried on both containers in turn. The plain pointers are fine here
    // because the fixture owns the containers for the whole test.
    for (DiContainer* container : {project.get(), scene.get()}) {
        ExpectSignalsWork<ui::StartLoadingNewSceneSignal, ui::FinishLoadingNewSceneSignal, ui::ScreenCloseSignal,
                          ui::ScreenShowSignal, ui::ScreenHideSignal, ui::ManualInitScreenSignal,
                          ui::ScreenSelfDestroyedSignal, ui::PopupShowedSignal, ui::PopupHiddenSignal,
                          ui::PopupBlurBgShowedSignal, foundation::UserDataLoadedSignal,
                          foundation::ApplicationPauseSignal, foundation::ApplicationQuitSignal,
                          foundation::UpdateTimeAfterFocusSignal>(*container);
        // This signal is the exception: neither container declares it, which is why it is absent
        // from the list above.
        EXPECT_FALSE(container->Signals().IsDeclared<ui::ForceDestroyScreenSignal>());
    }
}

} // namespace

/*
 * Runs the game's state machine in a small scene container with the fixture's screens and assets.
 * Starting the container makes the machine enter the home state, and every entry is announced by a
 * signal. Transitions are requested by class, optionally with a model that the new state works on.
 * Listeners have to subscribe between building the scene and starting it, or they miss the first
 * entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/states/FeatureStateSignals.h"
#include "features/tests/FeatureUiFixture.h"
#include "foundation/log/LogService.h"
#include "foundation/RegisterTypes.h"
#include "game/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "game/controller/GameController.h"
#include "game/gamestates/GameStartSignal.h"
#include "game/gamestates/GameStateMachine.h"
#include "game/gamestates/GameStates.h"

namespace {

using platform::di::DiContainer;

// The main scene's share of the wiring: the machine with its states, over a stand-in screen manager.
class GameStateTest : public featuretest::FeatureUiTest {
protected:
    void SetUp() override {
        FeatureUiTest::SetUp();
        // The container learns the machine's and the states' interfaces, its initialise hook among
        // them, from the registry.
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        features::RegisterTypes(registry);
        game::RegisterTypes(registry);
    }
    // Returns the container before Start, which leaves the caller time to add listeners. The two
    // signals declared here come from outside the machine; the installer adds the enter signal
    // itself.
    std::shared_ptr<DiContainer> MakeScene() {
        auto scene = DiContainer::Create();
        scene->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
        scene->Bind<game::GameDataState>().AsCached();
        scene->Bind<ui::IScreenManager>().FromInstance(std::static_pointer_cast<ui::IScreenManager>(screens));
        scene->Bind<foundation::IGameAssets>().FromInstance(std::static_pointer_cast<foundation::IGameAssets>(assets));
        scene->DeclareSignal<features::FeatureManuallyChangeStateSignal>();
        scene->DeclareSignal<game::GameStartSignal>();
        scene->Install<game::GameStateMachineInstaller>();
        return scene;
    }
};

TEST_F(GameStateTest, TheMachineEntersHomeAtStartAndAGameStartLeavesItThere) {
    auto scene = MakeScene();
    std::vector<std::string> entered;
    // The enter signal is declared by the installer, so the listener joins once the bindings are in.
    auto bus = scene->Resolve<platform::di::SignalBus>();
    auto sub = bus->Subscribe<features::FeatureOnStateEnterSignal>([&](const features::FeatureOnStateEnterSignal& s) {
        entered.push_back(dynamic_cast<game::GameHomeState*>(s.FeatureGameState.get()) ? "home" : "other");
    });
    // Start triggers the first entry, so the subscription above must already be in place to hear
    // "home".
    scene->Start();
    auto machine = scene->Resolve<game::GameStateMachine>();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(machine->CurrentFeatureGameState()));
    EXPECT_EQ(entered, std::vector<std::string>{"home"});

    bus->Fire(game::GameStartSignal{});
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(machine->CurrentFeatureGameState()));
    // The count matters as well as the state: leaving home and coming back would end in the same
    // class but add a second entry.
    EXPECT_EQ(entered.size(), 1u);
}

TEST_F(GameStateTest, EveryStateIsKnownToTheMachineAndAReloadMakesFreshOnes) {
    auto first = MakeScene();
    first->Start();
    auto machine = first->Resolve<game::GameStateMachine>();
    // Keeping this pointer holds the old state alive, so the later comparison cannot be fooled by
    // a new object reusing its address.
    auto home = machine->CurrentFeatureGameState();
    // Each state can be entered by its class; the home state's exit ends its listener.
    for (auto type : {std::type_index(typeid(game::GamePlayState)), std::type_index(typeid(game::GameEndState)),
                      std::type_index(typeid(game::GameHomeState))}) {
        // Home comes last in the list, so it is also entered from another state and not just at
        // the start.
        machine->TransitionTo(type);
        // typeid on the dereferenced pointer gives the state's actual class rather than the
        // interface it is held by.
        EXPECT_EQ(std::type_index(typeid(*machine->CurrentFeatureGameState())), type);
    }
    auto second = MakeScene();
    second->Start();
    auto fresh = second->Resolve<game::GameStateMachine>();
    // A second container stands for a reloaded scene; machine and states must belong to it and not
    // be shared across scenes.
    EXPECT_NE(fresh, machine);
    EXPECT_NE(fresh->CurrentFeatureGameState(), home);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::GameHomeState>(fresh->CurrentFeatureGameState()));
}

TEST_F(GameStateTest, ThePlayingStateStartsTheGameItIsHanded) {
    auto scene = MakeScene();
    scene->Start();
    auto machine = scene->Resolve<game::GameStateMachine>();
    auto controller = std::make_shared<game::GameController>(screens, std::make_shared<game::GameDataState>(),
                                                             std::vector<std::shared_ptr<game::IReloadOnGameReset>>{});
    int started = 0;
    auto sub = controller->OnGameStarted().Subscribe([&] { ++started; });
    // The controller is handed over as a pointer to its interface, the model type the state
    // receives. Entering the state calls StartGame on it, which the listener counts.
    machine->TransitionTo<game::PlayingState>(std::shared_ptr<game::IGameController>(controller));
    EXPECT_TRUE(std::dynamic_pointer_cast<game::PlayingState>(machine->CurrentFeatureGameState()));
    EXPECT_EQ(started, 1);
    // Without a model the state has nothing to start.
    machine->TransitionTo<game::GameHomeState>();
    // Goes back through home so that the playing state is entered anew. With a null model the
    // entry must neither fail nor raise the event again, so the count stays at 1.
    machine->TransitionTo<game::PlayingState>(std::shared_ptr<game::IGameController>());
    EXPECT_EQ(started, 1);
}

} // namespace

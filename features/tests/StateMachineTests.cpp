/*
 * Checks how the state machine moves between states: which transitions are accepted, in what order
 * exits, enters and signals happen, and what reaches the current state. The test states write to a
 * shared journal, and the fixture's signal handlers write to the same one, so a single list proves
 * the order across both. States are bound as cached, so the object a test resolves is the one the
 * machine works with. Signals must be declared and states bound before the container starts, and
 * the journal handlers are attached after that. Transitions that are refused leave journal, log
 * and current state untouched.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/states/FeatureStateSignals.h"
#include "features/states/FeatureStateMachine.h"
#include "foundation/log/LogService.h"
#include "foundation/utility/Exceptions.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Injectable.h"

namespace smt {

using features::IFeatureGameState;

// Every state writes what happens to it into one shared journal, next to the machine's signals.
struct Journal {
    std::vector<std::string> lines;
};

// A signal carries its state as the game-state interface, which has no name to print. This second
// base lets the handlers reach the name by a cast across to it.
struct Named {
    virtual ~Named() = default;
    virtual std::string Name() const = 0;
};

// The base is a parameter so that plain states and states taking a model share the same
// journalling. `Name` is virtual, so the text comes from the concrete state.
template <class Base = IFeatureGameState>
class JournalState : public Base, public Named {
public:
    explicit JournalState(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void Enter() override { journal->lines.push_back("enter " + Name()); }
    void Exit() override { journal->lines.push_back("exit " + Name()); }
    std::shared_ptr<Journal> journal;
};

class HomeState : public JournalState<> {
public:
    using Inject = platform::di::Deps<Journal>;
    using JournalState::JournalState;
    std::string Name() const override { return "HomeState"; }
    BOOST_DESCRIBE_CLASS(HomeState, (IFeatureGameState), (), (), ())
};

// Takes a model of any type and is tickable.
class PlayState : public JournalState<features::IFeatureModelGameState<std::any>>, public platform::di::ITickable {
public:
    using Inject = platform::di::Deps<Journal>;
    using JournalState::JournalState;
    std::string Name() const override { return "PlayState"; }
    // The model is kept in the state object, which outlives a transition, so it is still there
    // when the state is entered again without one.
    void SetModel(std::any model) override { this->model = std::move(model); }
    // Counts the ticks so that a test can tell exactly how many got through.
    void Tick() override { ++ticks; }
    std::any model;
    int ticks = 0;
};

// Takes only a level number.
class LevelState : public JournalState<features::IFeatureModelGameState<int>> {
public:
    using Inject = platform::di::Deps<Journal>;
    using JournalState::JournalState;
    std::string Name() const override { return "LevelState"; }
    void SetModel(int level) override { this->level = level; }
    int level = 0;
};

// Derives from a bound state but is not bound itself. It shows that a state is found by its exact
// class, since a lookup that accepted a base class would enter `HomeState` instead.
class UnboundState : public HomeState {
public:
    using HomeState::HomeState;
};

} // namespace smt

namespace {

using namespace smt;
using features::FeatureManuallyChangeStateSignal;
using features::FeatureStateMachine;

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        features::RegisterTypes(registry);
        // `HomeState` is bound below without naming its interfaces, so its description is
        // registered first. The other two states list their interface in the binding.
        registry.Register<HomeState>();
        container = platform::di::DiContainer::Create();
        // The fixture's own journal is handed in, so the states and the test see one object.
        container->Bind<Journal>().FromInstance(journal);
        container->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
        container->DeclareSignal<FeatureManuallyChangeStateSignal>();
        container->DeclareSignal<features::FeatureOnStateEnterSignal>();
        container->DeclareSignal<features::FeatureOnStateExitSignal>();
        container->BindInterfacesAndSelfTo<HomeState>().AsCached();
        // `PlayState` is not bound as tickable, so its ticks can come only through the machine.
        // Binding it as such would tick it twice per update.
        container->Bind<IFeatureGameState, PlayState>().To<PlayState>().AsCached();
        container->Bind<IFeatureGameState, LevelState>().To<LevelState>().AsCached();
        container->BindInterfacesAndSelfTo<FeatureStateMachine>().AsCached();
        container->Start();
        machine = container->Resolve<FeatureStateMachine>();
        auto& bus = container->Signals();
        enterToken = bus.Subscribe<features::FeatureOnStateEnterSignal>([this](const features::FeatureOnStateEnterSignal& s) {
            // The reference form of the cast throws if a state lacks `Named`, so a wrong state
            // cannot go unnoticed.
            journal->lines.push_back("enter signal " + dynamic_cast<Named&>(*s.FeatureGameState).Name());
        });
        exitToken = bus.Subscribe<features::FeatureOnStateExitSignal>([this](const features::FeatureOnStateExitSignal& s) {
            journal->lines.push_back("exit signal " + dynamic_cast<Named&>(*s.FeatureGameState).Name());
        });
    }
    void TearDown() override { container->Dispose(); }

    // Returns the journal and empties it, so each check covers just what happened since the
    // previous one.
    std::vector<std::string> Take() {
        auto lines = journal->lines;
        journal->lines.clear();
        return lines;
    }
    // Picks the machine's state messages out of everything captured on the console, in their
    // order. Unlike `Take` it clears nothing, so the result grows over the whole test.
    std::vector<std::string> StateLogLines() const {
        std::vector<std::string> lines;
        for (const auto& text : console.Texts())
            if (text.find(" State!!!") != std::string::npos) lines.push_back(text);
        return lines;
    }

    platform::ConsoleCapture console;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<platform::di::DiContainer> container;
    std::shared_ptr<FeatureStateMachine> machine;
    platform::Subscription enterToken, exitToken;
};

TEST_F(StateMachineTest, SwitchesByClassWithExitBeforeItsSignalAndEnterSignalBeforeEnter) {
    machine->TransitionTo<HomeState>();
    // The first transition has no exit step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter signal HomeState", "enter HomeState"}));
    EXPECT_EQ(StateLogLines(), std::vector<std::string>{"Enter HomeState State!!!"});

    machine->TransitionTo<PlayState>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"exit HomeState", "exit signal HomeState", "enter signal PlayState",
                                                "enter PlayState"}));
    // Compares objects, not names: the machine must hold the cached instance itself.
    EXPECT_EQ(machine->CurrentFeatureGameState(), container->Resolve<PlayState>());

    // Switching to the current state exits and enters it again.
    machine->TransitionTo<PlayState>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"exit PlayState", "exit signal PlayState", "enter signal PlayState",
                                                "enter PlayState"}));
    // One line from the first transition and two from each of the next two, five in all.
    EXPECT_EQ(StateLogLines(), (std::vector<std::string>{"Enter HomeState State!!!", "Exit HomeState State!!!",
                                                         "Enter PlayState State!!!", "Exit PlayState State!!!",
                                                         "Enter PlayState State!!!"}));
}

TEST_F(StateMachineTest, AClassWithoutStateOrAModelTheStateCannotTakeChangesNothing) {
    // Starts from a real state so that a refused transition has something to leave unchanged.
    machine->TransitionTo<HomeState>();
    Take();
    // The log is cumulative, so its length is remembered here and compared after the refused
    // attempts.
    size_t logged = StateLogLines().size();

    machine->TransitionTo<UnboundState>();
    // A narrower model type is not entered by the untyped road, nor by the typed one with another type.
    machine->TransitionTo(typeid(LevelState), std::any(7));
    machine->TransitionTo<LevelState, std::string>(std::string("seven"));
    // `HomeState` takes no model at all, so giving it one is refused even though the class itself
    // is bound.
    machine->TransitionTo<HomeState, int>(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(StateLogLines().size(), logged);
    EXPECT_EQ(machine->CurrentFeatureGameState(), container->Resolve<HomeState>());

    // The same state as in the refused attempts, now with exactly the model type it declares.
    machine->TransitionTo<LevelState, int>(7);
    EXPECT_EQ(container->Resolve<LevelState>()->level, 7);
    EXPECT_EQ(machine->CurrentFeatureGameState(), container->Resolve<LevelState>());
}

TEST_F(StateMachineTest, ManualChangeSignalSwitchesWithOrWithoutModel) {
    auto play = container->Resolve<PlayState>();
    auto& bus = container->Signals();

    FeatureManuallyChangeStateSignal withModel;
    withModel.NextStateType = typeid(PlayState);
    // Stored as a string object on purpose: a bare literal would be held as a character pointer,
    // and the cast below, which needs the exact type, would throw.
    withModel.Model = std::string("level-2");
    bus.Fire(withModel);
    EXPECT_EQ(machine->CurrentFeatureGameState(), play);
    EXPECT_EQ(std::any_cast<std::string>(play->model), "level-2");

    FeatureManuallyChangeStateSignal home;
    // `Model` is left empty here, which selects the transition without a model.
    home.NextStateType = typeid(HomeState);
    bus.Fire(home);
    // Without a model the state keeps the one it had.
    FeatureManuallyChangeStateSignal back;
    back.NextStateType = typeid(PlayState);
    bus.Fire(back);
    EXPECT_EQ(machine->CurrentFeatureGameState(), play);
    EXPECT_EQ(std::any_cast<std::string>(play->model), "level-2");

    // A model aimed at a state that takes only levels changes nothing.
    FeatureManuallyChangeStateSignal narrow;
    narrow.NextStateType = typeid(LevelState);
    // The number has the right type for `LevelState`, but a signal carries it as an untyped value,
    // and only a state that accepts any model can be entered that way.
    narrow.Model = 4;
    bus.Fire(narrow);
    EXPECT_EQ(machine->CurrentFeatureGameState(), play);
}

TEST_F(StateMachineTest, TickReachesOnlyATickableCurrentState) {
    auto play = container->Resolve<PlayState>();
    // Must simply return: there is no current state to pass the tick to.
    machine->Tick();  // no state yet
    machine->TransitionTo<HomeState>();
    machine->Tick();
    EXPECT_EQ(play->ticks, 0);
    machine->TransitionTo<PlayState>();
    // The container ticks the machine once, because the machine is bound with its interfaces, and
    // the direct call below ticks it again. That makes the expected count of 2.
    container->Tickables().Update();
    machine->Tick();
    EXPECT_EQ(play->ticks, 2);
}

TEST(FeatureStateMachine, RefusesTwoStatesOfOneClass) {
    auto journal = std::make_shared<Journal>();
    auto bus = std::make_shared<platform::di::SignalBus>();
    // Two separate objects of one class. Transitions choose a state by class, so the machine could
    // not tell which of them was meant.
    std::vector<std::shared_ptr<IFeatureGameState>> states{std::make_shared<HomeState>(journal),
                                                           std::make_shared<HomeState>(journal)};
    // The constructor itself refuses the list, so the clash surfaces before any transition is
    // tried.
    EXPECT_THROW(FeatureStateMachine(states, std::make_shared<foundation::LogService>(), bus), foundation::ArgumentException);
}

} // namespace

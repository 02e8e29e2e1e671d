/*
 * Exercises the game controller's four events and its reset. An operation such as starting or
 * pausing raises one event, whose handlers are added either by number, to be removed by that
 * number, or through a handle that ends them. The tests pin down the order of handlers, changes
 * made during a raise, handles that outlive the controller, and use from several threads. Reset
 * calls the reload participants handed over at construction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "game/controller/GameController.h"

namespace {

using game::GameController;
using game::GameEvent;

// Writes its name into a log shared with the other participants, which makes the order of reloads
// visible. The log is held by reference and must outlive the participant.
class Participant : public game::IReloadOnGameReset {
public:
    Participant(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Reload() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// The first argument, which takes the screen manager, is null, so the operations tested here run
// without screens. Participants are fixed at construction.
GameController MakeController(std::vector<std::shared_ptr<game::IReloadOnGameReset>> participants = {}) {
    return GameController(nullptr, std::make_shared<game::GameDataState>(), std::move(participants));
}

TEST(GameControllerTest, EachOperationRaisesItsOwnEventOnly) {
    struct Case {
        const char* name;
        std::function<void(GameController&)> run;
    };
    const std::vector<Case> cases = {
        {"started", [](GameController& c) { c.StartGame(); }},
        {"paused", [](GameController& c) { c.PauseGame(); }},
        {"resumed", [](GameController& c) { c.ResumeGame(); }},
        {"ended", [](GameController& c) { c.EndGame(); }},
    };
    for (const auto& testCase : cases) {
        auto controller = MakeController();
        // Nothing listening: the operation is harmless.
        testCase.run(controller);
        // Declared before the handles, so it outlives the handlers that write to it. Listening to
        // the four events together makes a wrong or extra raise show up in the list.
        std::vector<std::string> heard;
        auto started = controller.OnGameStarted().Subscribe([&] { heard.push_back("started"); });
        auto paused = controller.OnGamePaused().Subscribe([&] { heard.push_back("paused"); });
        auto resumed = controller.OnGameResumed().Subscribe([&] { heard.push_back("resumed"); });
        auto ended = controller.OnGameEnded().Subscribe([&] { heard.push_back("ended"); });
        testCase.run(controller);
        EXPECT_EQ(heard, std::vector<std::string>{testCase.name});
    }
}

TEST(GameControllerTest, HandlersRunInOrderAddedUntilRemovedOrTheirHandleEnds) {
    auto controller = MakeController();
    std::string heard;
    // Add returns a number that Remove needs, while Subscribe returns a handle that must be kept
    // for as long as the handler should run.
    int first = controller.OnGameStarted().Add([&] { heard += "1"; });
    auto second = controller.OnGameStarted().Subscribe([&] { heard += "2"; });
    int third = controller.OnGameStarted().Add([&] { heard += "3"; });
    controller.StartGame();
    EXPECT_EQ(heard, "123");

    controller.OnGameStarted().Remove(first);
    controller.OnGameStarted().Remove(first);  // twice: nothing more changes
    second.End();
    controller.StartGame();
    // After the first raise left "123", the first handler is removed and the second has ended, so
    // the second raise appends just "3".
    EXPECT_EQ(heard, "1233");
    controller.OnGameStarted().Remove(third);
    EXPECT_FALSE(controller.OnGameStarted().HasSubscribers());
}

// The first raise runs the handlers present when it began: "a" removes the late one and adds a new
// one, yet "l" is still heard and "n" is not, giving "al". The second raise sees both changes and
// appends "an", giving "alan".
TEST(GameControllerTest, AHandlerAddedOrRemovedDuringARaiseCountsFromTheNextRaise) {
    auto controller = MakeController();
    std::string heard;
    // Gets its real number after the first handler is built; the capture by reference lets that
    // handler see it when it runs.
    int late = 0;
    platform::Subscription added;
    auto& event = controller.OnGameEnded();
    int first = event.Add([&] {
        heard += "a";
        event.Remove(late);
        // The handle lives outside the handler so that the subscription lasts beyond this call,
        // and the test on it prevents a second one on the next raise.
        if (!added) added = event.Subscribe([&] { heard += "n"; });
    });
    late = event.Add([&] { heard += "l"; });
    controller.EndGame();
    EXPECT_EQ(heard, "al");
    controller.EndGame();
    EXPECT_EQ(heard, "alan");
    event.Remove(first);
}

TEST(GameControllerTest, AHandleThatOutlivesItsControllerEndsHarmlessly) {
    platform::Subscription handle;
    {
        auto controller = MakeController();
        handle = controller.OnGamePaused().Subscribe([] {});
    }
    // The event this handle came from was destroyed with the controller, so ending it must not
    // reach back into the event.
    handle.End();
    EXPECT_FALSE(handle.Active());
}

TEST(GameControllerTest, HandlersAddedAndRemovedFromManyThreadsAreAllKept) {
    auto controller = MakeController();
    constexpr int Threads = 4, PerThread = 300;
    std::atomic<int> calls{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < PerThread; ++i) {
                (void)controller.OnGameResumed().Add([&] { ++calls; });
                // Every other handler goes again, from the same thread, while others still add.
                int gone = controller.OnGameResumed().Add([&] { ++calls; });
                // A handler removed here would count too if it stayed. A lost removal therefore
                // pushes the total above 4 * 300 = 1200, and a lost addition pulls it below.
                controller.OnGameResumed().Remove(gone);
            }
        });
    // The raise waits for the workers to finish, so the set of handlers no longer changes while it
    // is counted.
    for (auto& w : workers) w.join();
    controller.ResumeGame();
    EXPECT_EQ(calls.load(), Threads * PerThread);
}

TEST(GameControllerTest, ResetReloadsEveryParticipantInListOrderAndCompletesAtOnce) {
    std::vector<std::string> log;
    auto empty = MakeController();
    EXPECT_TRUE(empty.ResetGame().IsCompletedSuccessfully());

    auto controller = MakeController({std::make_shared<Participant>(log, "board"), std::make_shared<Participant>(log, "score")});
    // The task is checked without running a frame, so the reloads must have happened inside the
    // call. An empty list of participants completes the same way.
    auto reset = controller.ResetGame();
    EXPECT_TRUE(reset.IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"board", "score"}));
}

} // namespace

/*
 * Exercises a signal bus on which handlers subscribe by signal type and Fire calls them before it
 * returns. A signal has to be declared before it can be subscribed to or fired. A child
 * container's bus reaches signals declared in its parent, but not the other way round. Subscribe
 * returns a handle whose lifetime bounds the subscription, while AddHandler returns a token for
 * Unsubscribe. Later tests change subscriptions during a delivery and fire from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DiFakes.h"

using namespace difake;

namespace {

struct ProgressSignal {
    float percent = 0;
};
struct NeverDeclaredSignal {};

} // namespace

TEST(DiSignalBus, DeliversSynchronouslyInSubscriptionOrderAcrossParentAndChildContainers) {
    auto project = DiContainer::Create();
    project->DeclareSignal<ScoreChangedSignal>();
    auto scene = project->CreateSubContainer();
    scene->DeclareSignal<GameStartSignal>();

    std::vector<std::string> got;
    // The returned handle is kept in a local because the subscription ends when the handle goes.
    auto inProject = project->Signals().Subscribe<ScoreChangedSignal>([&](const ScoreChangedSignal& s) {
        got.push_back("project " + std::to_string(s.score));
    });
    auto inScene = scene->Signals().Subscribe<ScoreChangedSignal>([&](const ScoreChangedSignal& s) {
        got.push_back("scene " + std::to_string(s.score));
    });
    auto started = scene->Signals().Subscribe<GameStartSignal>([&] { got.push_back("start"); });

    // Fired on the scene's bus but declared in the project, so it reaches both handlers, in the
    // order in which they subscribed.
    scene->Signals().Fire(ScoreChangedSignal{3});
    EXPECT_EQ(got, (std::vector<std::string>{"project 3", "scene 3"}));
    project->Signals().Fire(ScoreChangedSignal{4});
    scene->Signals().Fire<GameStartSignal>();
    // Two entries from score 3, two from score 4 and one "start" make five.
    EXPECT_EQ(got.size(), 5u);
    // A scene's signals stay in the scene.
    EXPECT_FALSE(project->Signals().TryFire<GameStartSignal>());

    // The scene's subscriptions end with the scene; the project's go on.
    scene->Dispose();
    got.clear();
    project->Signals().Fire(ScoreChangedSignal{5});
    EXPECT_EQ(got, (std::vector<std::string>{"project 5"}));
}

TEST(DiSignalBus, UndeclaredSignalsAreErrorsThatNameTheSignal) {
    auto c = DiContainer::Create();
    // Caught by hand, since EXPECT_THROW would not give access to the message.
    try {
        c->Signals().Fire<NeverDeclaredSignal>();
        FAIL() << "no exception";
    } catch (const SignalNotDeclaredError& e) {
        EXPECT_NE(std::string(e.what()).find("NeverDeclaredSignal"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)c->Signals().Subscribe<NeverDeclaredSignal>([] {}), SignalNotDeclaredError);
    EXPECT_FALSE(c->Signals().TryFire<NeverDeclaredSignal>());
    c->DeclareSignal<NeverDeclaredSignal>();
    // The signal has no subscribers yet TryFire returns true, so the result tells whether the
    // signal is declared, not whether someone received it.
    EXPECT_TRUE(c->Signals().TryFire<NeverDeclaredSignal>());
    EXPECT_THROW(c->DeclareSignal<NeverDeclaredSignal>(), std::logic_error);
}

TEST(DiSignalBus, SubscribingAndUnsubscribingDuringDeliveryIsSafe) {
    SignalBus bus;
    bus.DeclareSignal<GameStartSignal>();
    std::vector<std::string> got;
    // Declared ahead of the handlers, which capture them by reference: the first handler needs
    // tokens that are assigned only after it has been added.
    SubscriptionToken second;
    SubscriptionToken self;
    platform::Subscription added;
    self = bus.AddHandler<GameStartSignal>([&] {
        got.push_back("first");
        bus.Unsubscribe(self);    // itself
        bus.Unsubscribe(second);  // one that has not run yet in this delivery
        // Stored outside the handler, because a local handle would end the new subscription as
        // soon as the handler returned.
        added = bus.Subscribe<GameStartSignal>([&] { got.push_back("added"); });
    });
    second = bus.AddHandler<GameStartSignal>([&] { got.push_back("second"); });
    auto third = bus.Subscribe<GameStartSignal>([&] { got.push_back("third"); });

    bus.Fire<GameStartSignal>();
    // "second" was removed before its turn, and "added" joined too late for the delivery already
    // under way.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));
    got.clear();
    bus.Fire<GameStartSignal>();
    // The first handler removed itself, so only "third" and the newcomer remain, in subscription
    // order.
    EXPECT_EQ(got, (std::vector<std::string>{"third", "added"}));
    EXPECT_FALSE(bus.Unsubscribe(self));
}

TEST(DiSignalBus, WorkerThreadsFireWhileTheMainThreadSubscribes) {
    auto project = DiContainer::Create();
    project->DeclareSignal<ProgressSignal>();
    auto& bus = project->Signals();
    // Atomic because the handler runs on the firing threads, which may call it at the same time.
    std::atomic<int> delivered{0};
    auto counting = bus.Subscribe<ProgressSignal>([&](const ProgressSignal&) { ++delivered; });

    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) bus.Fire(ProgressSignal{i / 200.0f});
        });
    // Changes the handler list while the workers fire. The token is removed explicitly, and the
    // handle ends with each turn of the loop.
    for (int i = 0; i < 200; ++i) {
        auto token = bus.AddHandler<ProgressSignal>([](const ProgressSignal&) {});
        bus.Unsubscribe(token);
        auto handle = bus.Subscribe<ProgressSignal>([](const ProgressSignal&) {});
    }
    // All threads must finish before the totals are read and before the locals they capture go out
    // of scope.
    for (auto& t : workers) t.join();
    // Four workers firing 200 times each give 800, so the counting handler missed no signal while
    // the list changed.
    EXPECT_EQ(delivered.load(), 800);
    // Only the counting handler is left; each temporary one is gone.
    EXPECT_EQ(bus.SubscriberCount<ProgressSignal>(), 1);
}

TEST(DiSignalBus, InjectedServicesFireThroughTheirContainersBus) {
    RegisterFakes();
    auto project = DiContainer::Create();
    project->Install<ProjectInstaller>();
    project->Start();
    int last = 0;
    auto scores = project->Signals().Subscribe<ScoreChangedSignal>([&](const ScoreChangedSignal& s) { last = s.score; });
    auto scene = project->CreateSubContainer();
    // The service is resolved through the scene, yet its signal arrives at the handler on the
    // project's bus.
    scene->Resolve<ScoreService>()->Add(7);
    EXPECT_EQ(last, 7);
}

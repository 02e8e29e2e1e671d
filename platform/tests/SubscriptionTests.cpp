/*
 * Tests the rule that a Subscription handle owns its registration: when the handle is ended,
 * overwritten or destroyed, its source stops calling. The same handle type is returned by the
 * signal bus, events, subjects, reactive properties, the tick registry and the frame loop, so one
 * listener is attached to all of them. Other tests end handles at awkward moments, such as inside
 * the callback or after the source is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/engine/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"

using namespace platform;

namespace {

struct Ping {
    int value = 0;
};

// The main frame loop is shared by the whole process, so it is reset on both sides of a test to
// keep hooks from leaking between tests.
class SubscriptionTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Main().Reset(); }
    void TearDown() override { FrameLoop::Main().Reset(); }
};

// A subscriber that holds its handles, as services do; `calls` outlives it.
class Listener : public di::ITickable {
public:
    explicit Listener(std::shared_ptr<int> calls) : calls_(std::move(calls)) {}
    void Tick() override { ++*calls_; }
    void Hear() { ++*calls_; }

    // Clearing this list ends the subscriptions it holds.
    std::vector<Subscription> handles;

private:
    std::shared_ptr<int> calls_;
};

} // namespace

TEST_F(SubscriptionTest, ADestroyedSubscriberIsNotCalledByAnySource) {
    di::SignalBus bus;
    bus.DeclareSignal<Ping>();
    Event<int> raised;
    Subject<int> subject;
    ReactiveProperty<int> value(1);
    di::TickableManager ticks;
    auto calls = std::make_shared<int>(0);
    {
        auto listener = std::make_shared<Listener>(calls);
        // The callbacks capture a plain pointer. A captured shared_ptr would let the sources keep
        // the listener alive, and it could not expire below. The pointer is valid only as long as
        // the handles end no later than the listener.
        Listener* l = listener.get();
        listener->handles.push_back(bus.Subscribe<Ping>([l] { l->Hear(); }));
        listener->handles.push_back(raised.Subscribe([l](int) { l->Hear(); }));
        listener->handles.push_back(subject.Subscribe([l](const int&) { l->Hear(); }));
        listener->handles.push_back(value.Subscribe([l](const int&) { l->Hear(); }));  // hears 1 at once
        listener->handles.push_back(FrameLoop::Main().Subscribe(FramePhase::Update, [l] { l->Hear(); }));
        // The registry keeps a tickable alive while registered; the listener's handle ends that.
        std::shared_ptr<di::ITickable> asTickable = listener;
        listener->handles.push_back(ticks.Add(asTickable));
        bus.Fire(Ping{});
        raised.Invoke(0);
        subject.OnNext(0);
        value.SetValue(2);
        FrameLoop::Main().RunFrame();  // the frame hook and the tick
        // Seven calls: the property's current value on subscribing, then the signal, the event,
        // the subject, the property change, the frame hook and the tick.
        EXPECT_EQ(*calls, 7);
        std::weak_ptr<Listener> weak = listener;
        // The handles go first because the tick registry shares ownership of the listener;
        // releasing the two local pointers alone would leave it alive.
        listener->handles.clear();
        listener.reset();
        asTickable.reset();
        EXPECT_TRUE(weak.expired());
    }
    // Every source is fired again, the property with a new value, and the count must stay at
    // seven.
    bus.Fire(Ping{});
    raised.Invoke(0);
    subject.OnNext(0);
    value.SetValue(3);
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(*calls, 7);
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 0);
    EXPECT_EQ(raised.Count(), 0u);
    EXPECT_FALSE(subject.HasObservers());
}

TEST_F(SubscriptionTest, EndingTwiceFromInsideTheCallbackOrAfterTheSourceIsGoneIsHarmless) {
    std::vector<std::string> log;
    Subscription empty;
    EXPECT_FALSE(empty);
    empty.End();

    Event<> raised;
    Subscription self;
    // The callback refers to the variable that receives its own handle, so that variable is
    // declared before the subscription is made.
    self = raised.Subscribe([&] {
        log.push_back("self");
        self.End();
        self.End();
    });
    Subscription other = raised.Subscribe([&] { log.push_back("other"); });
    raised.Invoke();
    raised.Invoke();
    // Ending a subscription during an invocation must not make the event skip the next subscriber:
    // the first round logs both names, the second only "other".
    EXPECT_EQ(log, (std::vector<std::string>{"self", "other", "other"}));
    EXPECT_FALSE(self);

    // Handles that outlive their sources.
    Subscription fromBus;
    Subscription fromEvent;
    Subscription fromTicks;
    {
        di::SignalBus bus;
        bus.DeclareSignal<Ping>();
        fromBus = bus.Subscribe<Ping>([] {});
        Event<int> event;
        fromEvent = event.Subscribe([](int) {});
        di::TickableManager ticks;
        fromTicks = ticks.Add(std::make_shared<Listener>(std::make_shared<int>(0)));
    }
    // The bus, event and registry were destroyed with the block above, so End has no source to
    // reach and must do nothing.
    fromBus.End();
    fromEvent.End();
    fromTicks.End();

    // A moved-to handle ends what it held before taking the other's.
    int heard = 0;
    Subscription moved = raised.Subscribe([&] { ++heard; });
    moved = Subscription();
    raised.Invoke();
    EXPECT_EQ(heard, 0);
}

TEST_F(SubscriptionTest, AFrameHookHandleEndsWithTheHandleAndSurvivesAReset) {
    int frames = 0;
    {
        auto hook = FrameLoop::Main().Subscribe(FramePhase::Update, [&] { ++frames; });
        // The hook counts these two frames; its handle then leaves scope, so the next frame adds
        // nothing.
        FrameLoop::Main().RunFrames(2);
    }
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(frames, 2);
    auto dropped = FrameLoop::Main().Subscribe(FramePhase::Update, [&] { ++frames; });
    FrameLoop::Main().Reset();
    dropped.End();  // already gone with the reset
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(frames, 2);
}

/*
 * Checks how observable values, event subjects, disposables and frame-driven timers deliver to
 * their subscribers, and how a reactive value goes to JSON and back. The subscription tests let
 * lambdas append to local vectors, drive the source, then compare the whole record, so order and
 * repeats count as much as content. Timer tests share the main FrameLoop, where sixty frames make
 * one second and time moves as the test runs frames.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/reactive/Observable.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"

using namespace platform;

// A new subscriber is told the value held at that moment: the first list starts with 1, the second
// with 2 because it joins after the change to 2.
TEST(ReactiveProperty, TellsTheCurrentValueAtOnceThenEveryChange) {
    ReactiveProperty<int> level(1);
    std::vector<int> first, second;
    auto a = level.Subscribe([&](const int& v) { first.push_back(v); });
    level.SetValue(2);
    level.SetValue(2);  // equal: nobody is told
    auto b = level.Subscribe([&](const int& v) { second.push_back(v); });
    level.SetValue(3);
    a.End();
    a.End();
    level.SetValue(4);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(level.Value(), 4);
}

TEST(ReactiveProperty, SubscriptionsMayEndOrBeginInsideADelivery) {
    ReactiveProperty<int> value;
    std::vector<std::string> log;
    Subscription once, late;
    // The callback runs with 0 while Subscribe is still working, before the handle is assigned, so
    // it must not touch once until a later value arrives.
    once = value.Subscribe([&](const int& v) {
        log.push_back("once " + std::to_string(v));
        if (v == 1) once.End();
    });
    auto adder = value.Subscribe([&](const int& v) {
        // Subscribing during the delivery of 1 tells the newcomer 1 at once, and the running
        // delivery does not tell it again: late 1 stands once in the log, before last 1.
        if (v == 1 && !late) late = value.Subscribe([&](const int& w) { log.push_back("late " + std::to_string(w)); });
    });
    auto last = value.Subscribe([&](const int& v) { log.push_back("last " + std::to_string(v)); });
    value.SetValue(1);
    value.SetValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"once 0", "last 0", "once 1", "late 1", "last 1", "last 2", "late 2"}));
}

// A delivery from inside a delivery gets its own list of observers; the outer one goes on with its
// own, and an observer may drop the last handle to the value while it is told.
TEST(ReactiveProperty, DeliveriesNestAndMayOutliveTheirValue) {
    auto value = std::make_unique<ReactiveProperty<int>>(0);
    std::vector<std::string> log;
    Subscription late;
    auto clamp = value->Subscribe([&](const int& v) {
        log.push_back("clamp " + std::to_string(v));
        // Setting 12 makes this observer set 10 in mid-delivery. The inner delivery runs to its
        // end first, so the watcher hears 10 and then 12, the older value last. The late observer
        // joins during the inner one and so does not hear 12.
        if (v > 10) value->SetValue(10);
    });
    auto watcher = value->Subscribe([&](const int& v) {
        log.push_back("watch " + std::to_string(v));
        if (v == 10 && !late) late = value->Subscribe([&](const int& w) { log.push_back("late " + std::to_string(w)); });
    });
    log.clear();
    value->SetValue(12);
    EXPECT_EQ(log, (std::vector<std::string>{"clamp 12", "clamp 10", "watch 10", "late 10", "watch 12"}));
    log.clear();
    for (int v : {3, 4}) value->SetValue(v);
    EXPECT_EQ(log, (std::vector<std::string>{"clamp 3", "watch 3", "late 3", "clamp 4", "watch 4", "late 4"}));

    auto dropper = value->Subscribe([&](const int& v) {
        // The value is 4 when this observer joins, so the drop waits for 5. It stands last in the
        // list, and the handles are then destroyed after the property itself.
        if (v == 5) value.reset();
    });
    log.clear();
    value->SetValue(5);
    EXPECT_FALSE(value);
    EXPECT_EQ(log, (std::vector<std::string>{"clamp 5", "watch 5", "late 5"}));
}

TEST(ReactiveProperty, CopiesShareOneValueAndReplacingLeavesOldSubscribersBehind) {
    ReactiveProperty<float> bound(1.0f);
    std::vector<float> seen;
    auto sub = bound.Subscribe([&](const float& v) { seen.push_back(v); });
    ReactiveProperty<float> alias = bound;
    alias.SetValue(0.5f);
    EXPECT_EQ(bound.Value(), 0.5f);

    ReactiveProperty<float> loaded(0.25f);
    bound = loaded;  // as when a loaded record's fields are copied over a bound one
    // bound now shares its state with loaded, while sub stays with the state that alias still
    // holds. So 0.75 shows up in loaded but not in seen.
    bound.SetValue(0.75f);
    EXPECT_EQ(loaded.Value(), 0.75f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.5f}));

    auto disposedAfterSourceGone = [] {
        // The property dies on return and the handle outlives it; ending the handle afterwards
        // must still work.
        ReactiveProperty<int> temp;
        return temp.Subscribe([](const int&) {});
    }();
    disposedAfterSourceGone.End();
}

TEST(Subject, SendsToSubscribersInOrder) {
    Subject<std::string> events;
    std::vector<std::string> log;
    auto a = events.Subscribe([&](const std::string& e) { log.push_back("a:" + e); });
    auto b = events.Subscribe([&](const std::string& e) { log.push_back("b:" + e); });
    events.OnNext("x");
    a.End();
    events.OnNext("y");
    EXPECT_EQ(log, (std::vector<std::string>{"a:x", "b:x", "b:y"}));
    EXPECT_TRUE(events.HasObservers());
}

TEST(CompositeDisposable, DisposesItsHandlesTogether) {
    int disposed = 0;
    auto counting = [&] { return Disposable::Create([&] { ++disposed; }); };
    CompositeDisposable group;
    auto shared = counting();
    group.Add(shared);
    group.Add(counting());
    group.Clear();
    EXPECT_EQ(disposed, 2);
    shared->Dispose();  // already disposed by the group: harmless
    EXPECT_EQ(disposed, 2);
    group.Add(counting());
    EXPECT_EQ(group.Count(), 1u);
    group.Dispose();
    EXPECT_EQ(disposed, 3);
    EXPECT_TRUE(group.IsDisposed());
    group.Add(counting());  // a disposed group disposes newcomers at once
    EXPECT_EQ(disposed, 4);
    group.Dispose();
    EXPECT_EQ(disposed, 4);
}

namespace {

class ReactiveTimers : public ::testing::Test {
protected:
    // A reset also sets the frame count back to zero, which the absolute frame numbers in these
    // tests rely on.
    void SetUp() override { FrameLoop::Main().Reset(); }
    void TearDown() override { FrameLoop::Main().Reset(); }
    FrameLoop& loop = FrameLoop::Main();
};

// Frames at which `source` sent a value, and the values.
struct Ticks {
    std::vector<int64_t> frames;
    std::vector<int64_t> values;
    Subscription Follow(const IObservable<int64_t>& source) {
        // The callback writes through this, so a Ticks must stay where it is and outlive the
        // subscription; the tests declare it before the handle.
        return source.Subscribe([this](const int64_t& v) {
            frames.push_back(Time::frameCount());
            values.push_back(v);
        });
    }
};

} // namespace

TEST_F(ReactiveTimers, TimerFiresOnceAndIntervalRepeatsWithoutDrift) {
    Ticks once, repeat;
    auto a = once.Follow(Observable::Timer(0.5));
    auto b = repeat.Follow(Observable::Interval(0.1));
    loop.RunFrames(20);
    EXPECT_EQ(repeat.frames, (std::vector<int64_t>{6, 12, 18}));
    EXPECT_EQ(repeat.values, (std::vector<int64_t>{0, 1, 2}));
    loop.RunFrames(40);
    EXPECT_EQ(once.frames, (std::vector<int64_t>{30}));
    EXPECT_EQ(once.values, (std::vector<int64_t>{0}));
    // Ten ticks of 0.1 seconds must end on frame 60 exactly, so the steps may not add up rounding
    // errors.
    EXPECT_EQ(repeat.frames.size(), 10u);
    EXPECT_EQ(repeat.frames.back(), 60);
}

TEST_F(ReactiveTimers, GameTimeTimersStopWithTheTimeScale) {
    Ticks game, unscaled;
    auto a = game.Follow(Observable::Interval(0.5));
    auto b = unscaled.Follow(Observable::Interval(0.5, DelayType::UnscaledDeltaTime));
    Time::SetTimeScale(0);
    loop.RunFrames(60);
    EXPECT_TRUE(game.frames.empty());
    EXPECT_EQ(unscaled.frames, (std::vector<int64_t>{30, 60}));
    Time::SetTimeScale(1);
    // The scaled interval gained nothing during the 60 stopped frames, so its first 0.5 seconds
    // end 30 frames later, on frame 90.
    loop.RunFrames(30);
    EXPECT_EQ(game.frames, (std::vector<int64_t>{90}));
}

TEST_F(ReactiveTimers, DisposingStopsATimerEvenFromItsOwnCallbackAndResetStopsThemAll) {
    Subscription self;
    int fired = 0;
    self = Observable::Interval(0).Subscribe([&](const int64_t&) {
        if (++fired == 2) self.End();
    });
    Ticks stopped, dropped;
    auto a = stopped.Follow(Observable::Interval(0.1));
    auto b = dropped.Follow(Observable::Interval(0.1));
    loop.RunFrames(6);
    a.End();
    a.End();
    loop.RunFrames(6);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(stopped.frames, (std::vector<int64_t>{6}));
    EXPECT_EQ(dropped.frames, (std::vector<int64_t>{6, 12}));

    // Reset drops the timers still running and restarts the frame count: 30 frames plus one more
    // put the fresh timer on frame 31. Ending b afterwards must do no harm.
    loop.Reset();
    loop.RunFrames(30);
    EXPECT_EQ(dropped.frames.size(), 2u);
    b.End();
    Ticks fresh;
    auto c = fresh.Follow(Observable::Timer(0));
    loop.RunFrame();
    EXPECT_EQ(fresh.frames, (std::vector<int64_t>{31}));
}

namespace reactive_json {
struct AudioPrefs {
    ReactiveProperty<float> MusicValue{1.0f};
    ReactiveProperty<bool> MuteSound{false};
};
BOOST_DESCRIBE_STRUCT(AudioPrefs, (), (MusicValue, MuteSound))
} // namespace reactive_json

TEST(ReactiveProperty, JsonIsThePlainValueAndReadsBackEqual) {
    reactive_json::AudioPrefs prefs;
    prefs.MusicValue.SetValue(0.3f);
    prefs.MuteSound.SetValue(true);
    auto text = ToJsonText(prefs);
    // 0.3f has to be written in its short form, not as 0.300000012, and still read back to the
    // same float.
    EXPECT_EQ(text, R"({"MusicValue":0.3,"MuteSound":true})");

    auto back = FromJsonText<reactive_json::AudioPrefs>(text);
    EXPECT_EQ(back.MusicValue.Value(), 0.3f);
    EXPECT_TRUE(back.MuteSound.Value());
    EXPECT_TRUE(back.MusicValue == prefs.MusicValue);

    EXPECT_THROW(FromJsonText<reactive_json::AudioPrefs>(R"({"MuteSound":"yes"})"), JsonError);

    // The same through the type registry, as stored records are written.
    TypeRegistry::Instance().Register<reactive_json::AudioPrefs>();
    const TypeInfo* info = TypeRegistry::Instance().Find<reactive_json::AudioPrefs>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ToJsonText(*info, &prefs), text);
    auto read = std::static_pointer_cast<reactive_json::AudioPrefs>(FromJsonText(*info, text));
    EXPECT_EQ(read->MusicValue.Value(), 0.3f);
}

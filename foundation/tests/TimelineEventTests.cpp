/*
 * Tests timeline clips that call component methods by name, and the text conversion and formatting
 * beside them. A clip holds a "Type.Method" key and an argument as text; when it starts, the
 * method is looked up in a registry, the text is converted to the parameter's kind, and the
 * component on the bound object is called. The test components record their calls as strings, so
 * order and values can be compared. The last two tests call the converter and formatter directly,
 * without a timeline.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "TimelineTestSupport.h"
#include "foundation/timeline/CompositeFormat.h"
#include "foundation/timeline/TimelineEvent.h"
#include "platform/anim/timeline/ComponentMethods.h"
#include "platform/core/Console.h"

using namespace foundation;
using namespace platform;
using namespace platform::timeline;
using timelinetest::TimelineTest;

namespace timeline_events {

// Reaches the method through its number as text: "2" arrives as Bright.
enum class Light { Off = 0, Dim = 1, Bright = 2 };

class Stage : public Component {
public:
    std::vector<std::string> calls;
    void Cue() { calls.push_back("Cue"); }
};

class Show : public Stage {
public:
    void Count(int32_t n) { calls.push_back("Count " + std::to_string(n)); }
    void Volume(float v) { calls.push_back(fmt::format("Volume {}", v)); }
    void Mute(bool b) { calls.push_back(b ? "Mute true" : "Mute false"); }
    void Title(std::string s) { calls.push_back("Title " + s); }
    void Lights(Light l) { calls.push_back("Lights " + std::to_string(static_cast<int>(l))); }
    // Takes a double, a parameter kind the argument conversion does not support, so that the
    // refusal can be tested.
    void Point(double d) { calls.push_back(fmt::format("Point {}", d)); }
};

} // namespace timeline_events

using namespace timeline_events;

namespace {

class TimelineEvents : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        // The registry is reached through a shared instance and this runs before each fixture
        // test, so the same methods are registered repeatedly.
        auto& registry = ComponentMethods::Instance();
        registry.Type<Stage>().Method("Cue", &Stage::Cue);
        // Naming Stage as the base lets Cue be found under Show's name although Stage declares it.
        registry.Type<Show, Stage>()
            .Method("Count", &Show::Count)
            .Method("Volume", &Show::Volume)
            .Method("Mute", &Show::Mute)
            .Method("Title", &Show::Title)
            .Method("Lights", &Show::Lights)
            .Method("Point", &Show::Point);
        target = &GameObject::Create("Target");
        show = target->AddComponent<Show>();
        track = &asset->CreateTrack<TimelineEventTrack>("Events");
        // The track is bound to the game object, not to the component; the key's type name then
        // selects the component on it.
        director->SetGenericBinding(track, Ref<Object>(target));
    }
    // Returns the template inside the clip's asset, so a test can set further options on it before
    // the graph is built.
    TimelineEventBehaviour& AddEvent(double start, std::string key, bool withParam = false, std::string arg = {}) {
        auto [clip, a] = track->CreateClip<TimelineEventClip>(start, 0.5);
        a->template_.HandlerKey = std::move(key);
        a->template_.IsMethodWithParam = withParam;
        a->template_.ArgValue = std::move(arg);
        return a->template_;
    }
    GameObject* target = nullptr;
    Ref<Show> show;
    TimelineEventTrack* track = nullptr;
};

} // namespace

TEST_F(TimelineEvents, ClipStartCallsTheNamedMethodWithItsArgumentConverted) {
    // An argument that does not parse still leads to a call, with the kind's zero value: "abc"
    // gives "Count 0".
    struct Row {
        std::string key;
        bool withParam;
        std::string arg;
        std::string call;
    };
    std::vector<Row> rows{{"timeline_events::Show.Count", true, "12", "Count 12"},
                          {"timeline_events::Show.Count", true, "abc", "Count 0"},
                          {"timeline_events::Show.Volume", true, "0.25", "Volume 0.25"},
                          {"timeline_events::Show.Mute", true, "True", "Mute true"},
                          {"timeline_events::Show.Title", true, "Encore", "Title Encore"},
                          {"timeline_events::Show.Lights", true, "2", "Lights 2"},
                          {"timeline_events::Show.Cue", false, "", "Cue"},
                          // the class is found by its direct base's name too
                          {"timeline_events::Stage.Cue", false, "", "Cue"}};
    double start = 0;
    for (auto& r : rows) {
        AddEvent(start, r.key, r.withParam, r.arg);
        start += 1.0;
    }
    director->Play();
    // Clips start one second, or 50 frames, apart. Eight rows give 405 frames, about 8.1 seconds,
    // well past the last start at 7.0.
    Frame(static_cast<int>(rows.size() * 50 + 5));
    std::vector<std::string> expected;
    for (auto& r : rows) expected.push_back(r.call);
    EXPECT_EQ(show->calls, expected);
}

TEST_F(TimelineEvents, NoneOrEmptyKeysAndMissingMethodsCallNothing) {
    ConsoleCapture console;
    AddEvent(0.0, "NONE");
    AddEvent(0.5, "");
    AddEvent(1.0, "timeline_events::Show.Vanish");
    AddEvent(1.5, "timeline_events::Show.Count");  // takes a parameter, but the clip says none
    director->Play();
    // 110 frames cover 2.2 seconds, so the last clip at 1.5 has started too. The keys are ignored
    // without any message.
    Frame(110);
    EXPECT_TRUE(show->calls.empty());
    EXPECT_TRUE(console.Entries().empty());
}

TEST_F(TimelineEvents, UnconvertibleParameterKindIsReportedAndNotCalled) {
    ConsoleCapture console;
    AddEvent(0.0, "timeline_events::Show.Point", true, "1.5");
    director->Evaluate();
    EXPECT_TRUE(show->calls.empty());
    // The refusal is logged as information, not as an error, and the call is dropped.
    EXPECT_EQ(console.Texts(LogType::Info), (std::vector<std::string>{"Could not parse argument value 1.5 for method Point. Ignoring"}));
}

TEST_F(TimelineEvents, BadKeysRaiseTheirErrorsFromThePlayHook) {
    struct Row {
        std::string key;
        bool bind;
        std::string error;
    };
    // A key needs text on both sides of the dot, which the first three rows break in turn. The
    // fourth is well formed but has no bound target, and the fifth names a type the target does
    // not carry.
    for (auto& r : {Row{"NoDot", true, "Unable to parse callback method: NoDot"},
                    Row{".Cue", true, "Unable to parse callback method: .Cue"},
                    Row{"timeline_events::Show.", true, "Unable to parse callback method: timeline_events::Show."},
                    Row{"timeline_events::Show.Cue", false, "No target set for key timeline_events::Show.Cue"},
                    Row{"game::Other.Cue", true, "Unable to find target behaviour: key game::Other.Cue typename game::Other"}}) {
        ConsoleCapture console;
        // A new asset for each row means a new track without a binding; the track bound in the
        // set-up would hide the missing target.
        auto fresh = std::make_shared<TimelineAsset>();
        auto& t = fresh->CreateTrack<TimelineEventTrack>("Events");
        t.CreateClip<TimelineEventClip>(0.0, 1.0).second->template_.HandlerKey = r.key;
        director->SetPlayableAsset(fresh);
        if (r.bind) director->SetGenericBinding(&t, Ref<Object>(target));
        director->Evaluate();
        // The error ends up in the console and does not escape from Evaluate; only part of the
        // logged text is compared.
        EXPECT_TRUE(console.ContainsSubstring(r.error)) << r.key;
    }
    EXPECT_TRUE(show->calls.empty());
}

// The clip covers 1.0 to 1.5. Starting inside it at 1.1 calls once, and going back to 0.5 and
// forward to 1.2 calls again. Returning from 2.0 to 1.3 enters it backwards and must stay silent.
TEST_F(TimelineEvents, OnlyTheFirstEvaluationOrForwardTimeCallsAgain) {
    AddEvent(1.0, "timeline_events::Show.Cue");
    director->SetTime(1.1);
    director->Evaluate();  // the graph's first evaluation, in place
    EXPECT_EQ(show->calls.size(), 1u);
    director->SetTime(0.5);
    director->Evaluate();
    director->SetTime(1.2);
    director->Evaluate();  // forward into the clip again
    EXPECT_EQ(show->calls.size(), 2u);
    director->SetTime(2.0);
    director->Evaluate();
    director->SetTime(1.3);
    director->Evaluate();  // scrubbed back into it
    EXPECT_EQ(show->calls.size(), 2u);
}

TEST_F(TimelineEvents, PreviewCallsOnlyClipsThatAskForIt) {
    AddEvent(0.0, "timeline_events::Show.Cue");
    // Both clips start at 0, so the flag set here is what decides which one runs in preview.
    AddEvent(0.0, "timeline_events::Show.Title", true, "preview").InvokeEventsInEditMode = true;
    director->previewMode = true;
    director->Evaluate();
    EXPECT_EQ(show->calls, (std::vector<std::string>{"Title preview"}));
}

TEST(TimelineEventInvocation, ConvertsTextToTheSupportedKinds) {
    using K = ParameterKind;
    EXPECT_EQ(EventInvocationInfo::ConvertToType("7", K::Integer), MethodArgument(int32_t{7}));
    EXPECT_EQ(EventInvocationInfo::ConvertToType(" -3 ", K::Integer), MethodArgument(int32_t{-3}));
    // Above the int32 limit of 2147483647, so the result is 0 and not a wrapped number.
    EXPECT_EQ(EventInvocationInfo::ConvertToType("3000000000", K::Integer), MethodArgument(int32_t{0}));
    EXPECT_EQ(EventInvocationInfo::ConvertToType("1,250.5", K::Float), MethodArgument(1250.5f));
    EXPECT_EQ(EventInvocationInfo::ConvertToType("x", K::Float), MethodArgument(0.0f));
    EXPECT_EQ(EventInvocationInfo::ConvertToType("FALSE", K::Boolean), MethodArgument(false));
    // Unknown words become false as well, so a false result does not prove that the text was
    // valid.
    EXPECT_EQ(EventInvocationInfo::ConvertToType("yes", K::Boolean), MethodArgument(false));
    EXPECT_EQ(EventInvocationInfo::ConvertToType("a b", K::Text), MethodArgument(std::string("a b")));
    EXPECT_TRUE(EventInvocationInfo::IsValidAsType("2.5e3", K::Float));
    EXPECT_FALSE(EventInvocationInfo::IsValidAsType("2.5", K::Integer));
    EXPECT_FALSE(EventInvocationInfo::IsValidAsType("1", K::Other));
}

TEST(TimelineCompositeFormat, TranslatesFormatItems) {
    // In the table, 2.25 with one decimal gives "2.2" because the exact tie goes to the even
    // digit. D4 counts digits without the sign, so -42 becomes "-0042". Positive widths align
    // right and negative ones left. A value that rounds to zero loses its minus sign.
    struct Row {
        const char* format;
        FormatArgument value;
        const char* text;
    };
    for (auto& r : std::vector<Row>{{"{0}", 50.5f, "50.5"},
                                    {"{0}", 1.235f, "1.235"},
                                    {"{0:N2}", 1234567.891, "1,234,567.89"},
                                    {"{0:N0}", int32_t{-1234}, "-1,234"},
                                    {"{0:F1}", 2.25, "2.2"},
                                    {"{0:D4}", int32_t{-42}, "-0042"},
                                    {"{0:X}", int32_t{255}, "FF"},
                                    {"{0:P1}", 0.125, "12.5 %"},
                                    {"{0:E2}", 1234.5, "1.23E+003"},
                                    {"{0:0.00}", 3.14159, "3.14"},
                                    {"{0:#,##0.#}", 12345.67, "12,345.7"},
                                    {"[{0,5}|{0,-5}]", int32_t{42}, "[   42|42   ]"},
                                    {"{{{0}}}", int32_t{1}, "{1}"},
                                    {"{0:F2}", -0.001, "0.00"}}) {
        EXPECT_EQ(CompositeFormat::Format(r.format, {r.value}), r.text) << r.format;
    }
    // In turn: an index with no argument, an unclosed item, a lone closing brace, an index that is
    // no number, and a format that is never closed.
    for (const char* bad : {"{1}", "{", "}", "{x}", "{0:D2"})
        EXPECT_THROW(CompositeFormat::Format(bad, 1.0f), CompositeFormatException) << bad;
    // D accepts integers only, so a float throws instead of being rounded.
    EXPECT_THROW(CompositeFormat::Format("{0:D}", 1.5f), CompositeFormatException);
}

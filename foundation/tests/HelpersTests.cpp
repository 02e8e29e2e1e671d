/*
 * Covers small helpers that share little beyond the engine: object paths, components, text
 * bindings, JSON storage, predicates, request attributes and the frame-rate label. The types at
 * the top are described with Boost.Describe so that the JSON and text helpers can read their
 * members and names. The stored dictionary is the most involved part: it is written as a key list
 * and a value list and rebuilt from them on reading. The fixture resets the engine around each
 * test, and the last test also changes the frame step and the screen size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "foundation/helpers/EngineObjectExtension.h"
#include "foundation/binding/TypeExtension.h"
#include "foundation/helpers/ExtensionMethod.h"
#include "foundation/helpers/Fps.h"
#include "foundation/helpers/HttpRequestDefinitionAttribute.h"
#include "foundation/helpers/Item.h"
#include "foundation/helpers/ReactiveTextExtension.h"
#include "foundation/helpers/SerializedDictionary.h"
#include "platform/core/Json.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/ui/Text.h"

using namespace foundation;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::ui::Text;

namespace helperstest {

using ScoreBase = SerializedDictionary<std::string, int>;
struct ScoreTable : ScoreBase {};
// Only the base is listed, since the type adds no members; the two stored lists come from the
// dictionary itself.
BOOST_DESCRIBE_STRUCT(ScoreTable, (ScoreBase), ())

// A record holding a stored dictionary, as a saved asset would.
struct Inventory {
    std::string owner;
    ScoreTable counts;
};
// The names listed here become the JSON keys, so renaming a member changes the stored form.
BOOST_DESCRIBE_STRUCT(Inventory, (), (owner, counts))

struct Plain {
    int a = 1;
    std::string b = "x";
};
BOOST_DESCRIBE_STRUCT(Plain, (), (a, b))

enum class Mood { Calm, Loud };
// Lets TextOf give the enumerator's name instead of its number.
BOOST_DESCRIBE_ENUM(Mood, Calm, Loud)

class Marker : public platform::Cloneable<Marker> {};

// A request definition, as a web client would declare one.
struct ScoreRequest {
    // Makes the type polymorphic, so the dynamic type of a request can be found through a base
    // pointer.
    virtual ~ScoreRequest() = default;
};
BOOST_DESCRIBE_STRUCT(ScoreRequest, (), ())

} // namespace helperstest

using namespace helperstest;

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Engine::Reset(); }
    void TearDown() override {
        // The main loop is shared, and the frame-rate test changes its step. Restoring it here
        // works even when a test stops early at a failed ASSERT.
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Engine::Reset();
    }
};

TEST_F(HelpersTest, PathJoinsTheNamesFromTheRootDown) {
    auto& root = GameObject::Create("Root");
    auto& a = GameObject::Create("A", &root.transform());
    // The slash in the name lands in the path as it is, so a path cannot be split back into names
    // reliably.
    auto& b = GameObject::Create("Button/1", &a.transform());
    auto marker = b.AddComponent<Marker>();
    EXPECT_EQ(ExtensionMethod::GetPath(root.transform()), "Root");
    EXPECT_EQ(ExtensionMethod::Path(a), "Root/A");
    EXPECT_EQ(ExtensionMethod::Path(*marker), "Root/A/Button/1") << "names are not escaped";
    a.SetName("Renamed");
    EXPECT_EQ(ExtensionMethod::Path(b), "Root/Renamed/Button/1") << "nothing is cached";
}

TEST_F(HelpersTest, GetOrAddComponentAddsOnceAndAgainAfterTheComponentIsDestroyed) {
    auto& go = GameObject::Create("Holder");
    auto first = EngineObjectExtension::GetOrAddComponent<Marker>(go);
    // Asking through the transform reaches the same object, so the component added above is found
    // again.
    auto second = EngineObjectExtension::GetOrAddComponent<Marker>(go.transform());
    EXPECT_EQ(first, second);
    EXPECT_EQ(go.GetComponents<Marker>().size(), 1u);
    // Destroys at once instead of at the end of a frame, so the next call must notice that the
    // component is gone and add a new one.
    platform::DestroyImmediate(first);
    auto third = EngineObjectExtension::GetOrAddComponent<Marker>(go);
    EXPECT_FALSE(third.IsNone());
    EXPECT_EQ(go.GetComponents<Marker>().size(), 1u);
}

TEST_F(HelpersTest, CloneAndSetAlphaLeavesTheColourPassedIn) {
    const Color white{1, 1, 1, 1};
    Color half = EngineObjectExtension::CloneAndSetAlpha(white, 0.5f);
    EXPECT_EQ(half, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(white.a, 1.0f);
}

TEST_F(HelpersTest, SubscribeToTextShowsTheValueAtOnceAndEveryChangeUntilDisposed) {
    auto text = GameObject::Create("Label").AddComponent<Text>();
    platform::ReactiveProperty<int> score(5);
    auto handle = ReactiveTextExtension::SubscribeToText(score, text);
    EXPECT_EQ(text->text(), "5");
    score.SetValue(6);
    EXPECT_EQ(text->text(), "6");
    // Ends the subscription: the change to 7 below no longer reaches the text, which keeps showing
    // 6.
    handle.End();
    score.SetValue(7);
    EXPECT_EQ(text->text(), "6");

    // The same label can be bound again because the first subscription has ended and no longer
    // writes to it.
    platform::ReactiveProperty<std::string> name(std::string("Ada"));
    auto nameHandle = ReactiveTextExtension::SubscribeToText(name, text);
    EXPECT_EQ(text->text(), "Ada");
    name.SetValue("Grace");
    EXPECT_EQ(text->text(), "Grace");
    nameHandle.End();
}

TEST_F(HelpersTest, TextFormsOfValues) {
    EXPECT_EQ(ReactiveTextExtension::TextOf(1.5f), "1.5");
    // The shortest form that identifies the value is shown, without the extra digits of its binary
    // approximation.
    EXPECT_EQ(ReactiveTextExtension::TextOf(0.1), "0.1");
    EXPECT_EQ(ReactiveTextExtension::TextOf(-42), "-42");
    EXPECT_EQ(ReactiveTextExtension::TextOf(true), "True");
    EXPECT_EQ(ReactiveTextExtension::TextOf(Mood::Loud), "Loud");
    // A pointer shows what it points to, and a null one gives an empty text instead of failing.
    EXPECT_EQ(ReactiveTextExtension::TextOf(std::shared_ptr<int>()), "");
    EXPECT_EQ(ReactiveTextExtension::TextOf(std::make_shared<int>(3)), "3");
}

TEST_F(HelpersTest, StoredDictionaryRoundTripsThroughJson) {
    Inventory inventory;
    inventory.owner = "me";
    // Inserted as b, a, c so that the checks can tell insertion order from sorted order.
    inventory.counts["b"] = 2;
    inventory.counts["a"] = 1;
    inventory.counts["c"] = 3;
    std::string json = platform::ToJsonText(inventory);
    // The record's own keys come out sorted, "counts" before "owner", although owner is declared
    // first; the dictionary's lists keep insertion order.
    EXPECT_EQ(json, R"({"counts":{"keyData":["b","a","c"],"valueData":[2,1,3]},"owner":"me"})");

    auto read = platform::FromJsonText<Inventory>(json);
    EXPECT_EQ(read.owner, "me");
    ASSERT_EQ(read.counts.size(), 3u);
    std::vector<std::string> order;
    for (auto& [k, v] : read.counts) order.push_back(k + "=" + std::to_string(v));
    EXPECT_EQ(order, (std::vector<std::string>{"b=2", "a=1", "c=3"}));

    // Changes since the last write are what the next write stores.
    read.counts.erase("a");
    EXPECT_EQ(platform::ToPlainJsonText(read.counts), R"({"keyData":["b","c"],"valueData":[2,3]})");
}

TEST_F(HelpersTest, StoredDictionaryRebuildsFromListsOfAnyLength) {
    // In the first case "a" occurs twice: the later value 3 wins, but the key keeps its first
    // place. In the second, "b" has no value and is dropped; in the third, values without keys are
    // ignored.
    struct Case {
        std::string json;
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {R"({"keyData":["a","b","a"],"valueData":[1,2,3]})", {{"a", 3}, {"b", 2}}},
        {R"({"keyData":["a","b"],"valueData":[1]})", {{"a", 1}}},
        {R"({"keyData":[],"valueData":[4,5]})", {}},
        {R"({})", {}},
    };
    for (const auto& c : cases) {
        ScoreTable table;
        table["stale"] = 9;  // whatever was there before is replaced
        // Reads into an existing table, so even an object without any lists has to empty it.
        platform::FromJsonText(c.json, table);
        std::vector<std::pair<std::string, int>> got(table.begin(), table.end());
        EXPECT_EQ(got, c.expected) << c.json;
    }
    ScoreTable empty;
    // Fills the lists but not the table. Writing rebuilds both lists from the table, so these
    // leftovers must not appear.
    empty.keyData = {"old"};
    empty.valueData = {1};
    EXPECT_EQ(ExtensionMethod::ToJson(empty), R"({"keyData":[],"valueData":[]})");
}

TEST_F(HelpersTest, ToJsonIsCompactWithoutTypeNamesAndVectorsConvert) {
    EXPECT_EQ(ExtensionMethod::ToJson(Plain{}), R"({"a":1,"b":"x"})");
    EXPECT_EQ(ExtensionMethod::ToJson(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(ExtensionMethod::AsEngineVector2({1.5f, -2}), (platform::Vector2{1.5f, -2}));
    EXPECT_EQ(ExtensionMethod::AsEngineVector3({1, 2, 3}), (platform::Vector3{1, 2, 3}));
}

TEST_F(HelpersTest, ItemPredicates) {
    EXPECT_TRUE(Item::IsTrue(true));
    EXPECT_TRUE(Item::IsFalse(false));
    EXPECT_FALSE(Item::IsFalse(true));
    std::shared_ptr<int> none;
    auto some = std::make_shared<int>(1);
    EXPECT_TRUE(Item::IsNull(none));
    EXPECT_TRUE(Item::IsNotNull(some));
    EXPECT_EQ(Item::S(std::string("same")), "same");

    // A handle to a destroyed object is still a set reference.
    auto marker = GameObject::Create("M").AddComponent<Marker>();
    platform::DestroyImmediate(marker);
    EXPECT_TRUE(marker.IsNone());
    // IsNone asks whether the object still exists, IsNotNull only whether the reference was ever
    // set; after a destroy the two disagree.
    EXPECT_TRUE(Item::IsNotNull(marker));
    EXPECT_TRUE(Item::IsNull(Ref<Marker>()));

    bool (*predicate)(bool) = Item::IsTrue;  // usable as a function value
    EXPECT_TRUE(predicate(true));
}

TEST_F(HelpersTest, RequestDefinitionsCarryTheirRoute) {
    // The route is attached to the type at registration, so this has to happen before the lookup
    // below.
    platform::TypeRegistry::Instance().Register<ScoreRequest>().Attr(HttpRequestDefinitionAttribute("/api/scores"));
    std::shared_ptr<ScoreRequest> request = std::make_shared<ScoreRequest>();
    auto* definition = TypeExtension::GetCustomAttribute<HttpRequestDefinitionAttribute>(request);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->Route(), "/api/scores");
    HttpRequestDefinitionAttribute changed("/old");
    changed.SetRoute("/new");
    EXPECT_EQ(changed.Route(), "/new");
}

TEST_F(HelpersTest, FpsHidesItselfThenSmoothsTheFrameTimeAndRecordsItsLabel) {
    platform::FrameLoop::Main().SetFixedStep(0.016);
    auto& go = GameObject::Create("Fps");
    auto fps = go.AddComponent<Fps>();
    // The first frame only hides the object, so no label is drawn until it is activated again.
    platform::FrameLoop::Main().RunFrame();
    EXPECT_FALSE(go.activeSelf()) << "it hides its object when it starts";
    EXPECT_TRUE(platform::GUI::Labels().empty());

    go.SetActive(true);
    platform::FrameLoop::Main().RunFrame();
    // Each update moves deltaTime a tenth of the way to the frame's time: from 0 towards 0.016
    // gives 0.0016. The label then reads 1.6 ms, and 1 / 0.0016 is 625 fps.
    EXPECT_NEAR(fps->deltaTime, 0.0016f, 1e-7f);
    ASSERT_EQ(platform::GUI::Labels().size(), 1u);
    auto label = platform::GUI::Labels()[0];
    EXPECT_EQ(label.text, "1.6 ms (625 fps)");
    // Two percent of the screen height in whole pixels: 1920 * 2 / 100 is 38, with the fraction
    // dropped.
    EXPECT_EQ(label.fontSize, 1920 * 2 / 100);
    EXPECT_EQ(label.position, (platform::Rect{0, 0, 1080, 38}));
    EXPECT_EQ(label.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(label.alignment, platform::TextAnchor::UpperLeft);

    platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
    platform::Screen::SetResolution(720, 1280);
    // Starts the smoothing at the new frame time, so the next update leaves it there and the label
    // reads 60 fps at once.
    fps->deltaTime = 1.0f / 60.0f;
    fps->c = Color{0, 1, 0, 1};
    platform::FrameLoop::Main().RunFrame();
    label = platform::GUI::Labels().at(0);
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
    // 1280 * 2 / 100 is 25.6, cut to 25; the size follows the new resolution without restarting
    // the component.
    EXPECT_EQ(label.fontSize, 25);
    EXPECT_EQ(label.position, (platform::Rect{0, 0, 720, 25}));
    EXPECT_EQ(label.color, (Color{0, 1, 0, 1}));

    go.SetActive(false);
    // The labels belong to the latest frame, so one more frame has to run before the old label
    // disappears.
    platform::FrameLoop::Main().RunFrame();
    EXPECT_TRUE(platform::GUI::Labels().empty()) << "a hidden label is not drawn";
}

/*
 * Registers two component types and their methods with the shared ComponentMethods registry, then
 * lists those methods through a live component and invokes them by their place in the list. Each
 * void method leaves a line in the component's own call list, which shows what ran and with which
 * argument. Registration has to come before the lookups, because the registry answers from what
 * was registered for the object's type.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/anim/timeline/ComponentMethods.h"

using namespace platform;
using namespace platform::timeline;

namespace methods_test {

// The gap in the values matters: "Mood 2" in the log shows that the number travels, not the
// enumerator's index, which would be 1.
enum class Mood { Calm = 0, Wild = 2 };

class Base : public Component {
public:
    std::vector<std::string> calls;
    void Reset() { calls.push_back("Reset"); }
};

class Door : public Base {
public:
    void Open() { calls.push_back("Open"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Mood(methods_test::Mood m) { calls.push_back("Mood " + std::to_string(static_cast<int>(m))); }
    int Count() { return 1; }
};

} // namespace methods_test

using namespace methods_test;

TEST(TimelineComponentMethods, RegisteredMethodsAreFoundWithTheirKindsAndBaseMethodsLast) {
    auto& registry = ComponentMethods::Instance();
    registry.Type<Base>().Method("Reset", &Base::Reset);
    // Naming Base here links the two entries, so Reset is listed for a Door without being
    // registered again.
    registry.Type<Door, Base>()
        .Method("Open", &Door::Open)
        .Method("Say", &Door::Say)
        .Method("Scale", &Door::Scale)
        .Method("Mood", &Door::Mood)
        .Method("Count", &Door::Count);
    Engine::Reset();
    auto door = GameObject::Create("Door").AddComponent<Door>();

    auto* entry = registry.Of(*door);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fullName, "methods_test::Door");
    EXPECT_EQ(registry.BaseFullName(*entry), "methods_test::Base");

    std::vector<std::pair<std::string, ParameterKind>> found;
    for (auto* m : registry.MethodsOf(*door)) found.emplace_back(m->name, m->parameterKind);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, ParameterKind>>{{"Open", ParameterKind::None},
                                                                         {"Say", ParameterKind::Text},
                                                                         {"Scale", ParameterKind::Float},
                                                                         {"Mood", ParameterKind::Enumeration},
                                                                         {"Count", ParameterKind::None},
                                                                         {"Reset", ParameterKind::None}}));
    // The indexes below rely on the order just checked: 0 is Open, 4 is Count and 5 is the
    // inherited Reset.
    auto methods = registry.MethodsOf(*door);
    EXPECT_FALSE(methods[4]->returnsVoid);

    methods[0]->Invoke(*door, std::monostate{});
    methods[1]->Invoke(*door, std::string("hi"));
    methods[3]->Invoke(*door, EnumArgument{2});
    methods[5]->Invoke(*door, std::monostate{});
    // Text is not parsed into a float. The call throws before Scale runs, so the log below has no
    // Scale line.
    EXPECT_THROW(methods[2]->Invoke(*door, std::string("1.5")), MethodArgumentException);
    EXPECT_EQ(door->calls, (std::vector<std::string>{"Open", "Say hi", "Mood 2", "Reset"}));
    Engine::Reset();
}

/*
 * Describes a small family of types with Boost.Describe, registers them, and checks both what the
 * registry records and how objects travel to JSON text and back. The JSON code finds concrete
 * types by the names in the registry, so each test calls Register first and can run alone or in
 * any order. Registering again must therefore leave a single entry for each type, which the count
 * of concrete types depends on.
 */
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/core/TypeRegistry.h"

namespace jt {

// Has a pure virtual method and no data, so the registry records it as an interface and it can't
// be created from JSON.
struct IShape {
    virtual ~IShape() = default;
    virtual double Area() const = 0;
};
BOOST_DESCRIBE_STRUCT(IShape, (), ())

struct Square : IShape {
    double side = 0;
    double Area() const override { return side * side; }
};
BOOST_DESCRIBE_STRUCT(Square, (IShape), (side))

struct Tile : Square {
    std::string label;
};
// Lists only the direct base and the type's own member. The inherited side is reached through
// Square, which is why the registry reports two fields.
BOOST_DESCRIBE_STRUCT(Tile, (Square), (label))

struct Unrelated : IShape {
    double Area() const override { return 0; }
};
// Shares IShape with Square but does not derive from it, so it fits a shape field and must be
// refused for a square field.
BOOST_DESCRIBE_STRUCT(Unrelated, (IShape), ())

struct Node {
    virtual ~Node() = default;
    std::string name;
    std::shared_ptr<Node> next;
};
BOOST_DESCRIBE_STRUCT(Node, (), (name, next))

enum class Mode { A = 1, B = 2 };

// Gathers the field kinds the JSON code handles. The two pointers differ on purpose: one is
// declared with an abstract type, the other with a type that can be created itself.
struct Holder {
    std::shared_ptr<IShape> shape;
    std::shared_ptr<Square> square;
    std::vector<int> numbers;
    std::map<std::string, float> weights;
    std::optional<int> maybe;
    Mode mode = Mode::A;
    // 0.1f is not exactly 0.1; widened to double it would print with a long tail. The expected
    // text has the short form.
    float ratio = 0.1f;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (shape, square, numbers, weights, maybe, mode, ratio))

void Register() {
    // The order counts: the test of discovery order expects Square, Tile, Unrelated.
    auto& r = platform::TypeRegistry::Instance();
    r.Register<IShape>();
    r.Register<Square>();
    r.Register<Tile>();
    r.Register<Unrelated>();
    r.Register<Node>();
    r.Register<Holder>();
}

} // namespace jt

using namespace platform;

TEST(TypeRegistry, RecordsNamesAncestryAndDiscoveryOrder) {
    jt::Register();
    auto& r = TypeRegistry::Instance();
    auto* tile = r.Find<jt::Tile>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->name, "Tile");
    EXPECT_EQ(tile->fullName, "jt::Tile");
    EXPECT_EQ(tile->base, r.Find<jt::Square>());
    // Tile names no interface itself; it gets IShape through Square.
    ASSERT_EQ(tile->interfaces.size(), 1u);
    EXPECT_EQ(tile->interfaces[0], r.Find<jt::IShape>());
    EXPECT_TRUE(r.Find<jt::IShape>()->isInterface);
    EXPECT_TRUE(tile->IsAssignableTo(typeid(jt::IShape)));
    EXPECT_FALSE(r.Find<jt::Square>()->IsAssignableTo(typeid(jt::Tile)));
    EXPECT_EQ(tile->fields.size(), 2u);

    // IShape is assignable to itself but abstract, so it is left out of the result.
    auto found = r.ConcreteTypesAssignableTo(typeid(jt::IShape));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->name, "Square");
    EXPECT_EQ(found[1]->name, "Tile");
    EXPECT_EQ(found[2]->name, "Unrelated");

    // The factory returns a pointer without a static type, and Cast turns it into the interface. A
    // new Tile has side 0, hence area 0.
    auto obj = tile->factory();
    auto shape = tile->Cast<jt::IShape>(obj);
    EXPECT_EQ(shape->Area(), 0);
    EXPECT_EQ(ShortTypeName("a::b::Outer::Inner"), "Inner");
}

TEST(Json, WritesTypeOnlyWhereConcreteTypeDiffersAndReadsBack) {
    jt::Register();
    jt::Holder h;
    auto sq = std::make_shared<jt::Square>();
    sq->side = 2;
    h.shape = sq;
    auto tile = std::make_shared<jt::Tile>();
    tile->side = 3;
    tile->label = "x";
    h.square = tile;
    h.numbers = {1, 2};
    h.weights = {{"a", 0.5f}};
    h.mode = jt::Mode::B;
    auto text = ToJsonText(h);
    // Keys come out in alphabetical order, not in order of declaration. Both pointers hold
    // something other than their declared type, so both carry "$type". The enum is written as its
    // number and the empty optional as null.
    EXPECT_EQ(text,
              R"({"maybe":null,"mode":2,"numbers":[1,2],"ratio":0.1,"shape":{"$type":"jt::Square","side":2.0},)"
              R"("square":{"$type":"jt::Tile","label":"x","side":3.0},"weights":{"a":0.5}})");
    auto back = FromJsonText<jt::Holder>(text);
    ASSERT_NE(std::dynamic_pointer_cast<jt::Square>(back.shape), nullptr);
    EXPECT_EQ(back.shape->Area(), 4);
    auto t = std::dynamic_pointer_cast<jt::Tile>(back.square);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->label, "x");
    EXPECT_EQ(back.mode, jt::Mode::B);
    EXPECT_FLOAT_EQ(back.ratio, 0.1f);
}

TEST(Json, RejectsTypeNamesThatAreUnknownOrNotAssignable) {
    jt::Register();
    struct Case {
        const char* text;
        const char* fragment;
    };
    // In order: a known type of the wrong family, a name not in the registry, no "$type" where the
    // declared type can't be created, a value of the wrong JSON kind, and text that breaks off.
    for (auto c : {Case{R"({"square":{"$type":"jt::Unrelated"}})", "not assignable"},
                   Case{R"({"shape":{"$type":"std::string"}})", "unknown type"},
                   Case{R"({"shape":{"side":1}})", "abstract"},
                   Case{R"({"numbers":"x"})", "expected an array"},
                   Case{R"({"numbers":[1,)", "Invalid JSON"}}) {
        try {
            FromJsonText<jt::Holder>(c.text);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(Json, SkipsReferenceBackToObjectBeingWritten) {
    jt::Register();
    auto a = std::make_shared<jt::Node>();
    a->name = "a";
    auto b = std::make_shared<jt::Node>();
    b->name = "b";
    a->next = b;
    b->next = a;
    // While b is written, a is still open further up, so b's "next" is left out altogether, not
    // written as null. Following it would never end.
    EXPECT_EQ(ToJsonText(a), R"({"name":"a","next":{"name":"b"}})");
    // The nodes own each other through shared pointers and would never be freed unless the ring is
    // broken.
    b->next = nullptr;
    a->next = nullptr;
}

TEST(Json, TypeErasedNullGivesEmptyPointer) {
    jt::Register();
    auto& type = TypeRegistry::Instance().Get(typeid(jt::Square));
    EXPECT_EQ(FromJsonText(type, "null"), nullptr);
    auto obj = FromJsonText(type, R"({"side":5})");
    // static_pointer_cast checks nothing, so it must name the very type that was asked for above.
    EXPECT_EQ(std::static_pointer_cast<jt::Square>(obj)->side, 5);
    EXPECT_THROW(FromJsonText(type, "[1"), JsonError);
}

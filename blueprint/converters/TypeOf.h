// TypeOf<T>(): the run-time descriptor of T, made once on first use. The shape of T (optional,
// list, map, pair, triple, array, read-only list, vector, enumeration, described class) decides
// what the descriptor offers.
#pragma once

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <limits>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "blueprint/converters/Array.h"
#include "blueprint/converters/ConversionErrors.h"
#include "platform/core/DateTime.h"
#include "blueprint/converters/Decimal.h"
#include "blueprint/converters/NumberText.h"
#include "blueprint/converters/Object.h"
#include "blueprint/converters/Type.h"
#include "blueprint/converters/Uri.h"
#include "blueprint/converters/Vector.h"
#include "blueprint/reader/IBlueprintCollection.h"
#include "blueprint/reader/MemberInfo.h"
#include "foundation/collections/OrderedMap.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"

namespace blueprint {

namespace detail {

// These traits recognise a standard template by partial specialisation, whatever its allocator,
// comparer or hash, so HasJsonForm can branch on the shape and reach the element type.
template <class T> struct IsSharedPtrT : std::false_type {};
template <class T> struct IsSharedPtrT<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsVectorT : std::false_type {};
template <class T, class A> struct IsVectorT<std::vector<T, A>> : std::true_type {};
template <class T> struct IsSetT : std::false_type {};
template <class T, class C, class A> struct IsSetT<std::set<T, C, A>> : std::true_type {};
// Covers the two standard maps. foundation::OrderedMap is not matched, although it does have a map
// Shape further down.
template <class T> struct IsMapT : std::false_type {};
template <class K, class V, class C, class A> struct IsMapT<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A> struct IsMapT<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// Declared ahead because it and MembersHaveJsonForm call each other.
template <class T>
constexpr bool HasJsonForm();

// Looks at public members, inherited ones included. Members that are not public have no influence
// on the answer, and a type with no such members passes.
template <class T>
constexpr bool MembersHaveJsonForm() {
    bool ok = true;
    using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    // The loop runs at compile time over descriptor objects. Each one carries a member pointer,
    // from which the member's type is taken without needing an instance of T.
    boost::mp11::mp_for_each<Members>([&](auto d) {
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*d.pointer)>;
        ok = ok && HasJsonForm<M>();
    });
    return ok;
}

// Whether platform JSON can write and read T; checked here because its own checks are hard errors.
// Objects behind shared pointers are not looked into, so records that point at each other work.
template <class T>
constexpr bool HasJsonForm() {
    using U = std::remove_cv_t<T>;
    // Custom traits are asked first, so a type such as Uri is accepted whatever its shape. The
    // remaining tests go from plain values through containers to described classes, and a type
    // that matches none has no JSON form.
    if constexpr (platform::JsonCustom<U>) return true;
    else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) return true;
    else if constexpr (std::is_same_v<U, std::string>) return true;
    else if constexpr (IsStdOptional<U>::value) return HasJsonForm<typename U::value_type>();
    else if constexpr (IsSharedPtrT<U>::value) return std::is_class_v<typename U::element_type>;
    else if constexpr (IsVectorT<U>::value || IsSetT<U>::value) return HasJsonForm<typename U::value_type>();
    else if constexpr (IsMapT<U>::value)
        return (std::is_same_v<typename U::key_type, std::string> || std::is_integral_v<typename U::key_type> ||
                std::is_enum_v<typename U::key_type>) &&
               HasJsonForm<typename U::mapped_type>();
    else if constexpr (platform::JsonObjectDescribed<U>) return MembersHaveJsonForm<U>();
    else return false;
}

// A fixed list that feeds TypeData::isValueType. Strings, optionals and containers are not in it;
// a new value-like type has to be added by hand.
template <class T>
constexpr bool IsValueTypeV = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, platform::Guid> ||
                              std::is_same_v<T, Decimal> || std::is_same_v<T, platform::DateTime> ||
                              std::is_same_v<T, platform::DateTimeOffset> || (IsEngineVector<T>::value > 0);

// Makes the key text for DuplicateKeyError. An enum key shows its number, not its name, so an
// enumerator with value 3 gives "3". Key types with no text form here give "?".
template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) return key;
    else if constexpr (std::is_enum_v<K>) return IntegerToText(static_cast<std::underlying_type_t<K>>(key));
    else if constexpr (std::is_integral_v<K>) return IntegerToText(key);
    else if constexpr (std::is_floating_point_v<K>) return FormatRoundTrip(key);
    else return "?";
}

// Requires the object to hold exactly T; a held int32_t is not accepted as int64_t. The reference
// points into the object, so it must not outlive it. ThrowCannotConvert must not return, as p is
// null there.
template <class T>
const T& Held(const Object& o) {
    auto p = std::any_cast<T>(&o);
    if (!p) ThrowCannotConvert(o.type(), platform::QualifiedTypeName<T>());
    return *p;
}

// Generic shapes. Each fills what a converter needs for that shape.
template <class T>
struct Shape {
    // Types with no special shape keep the descriptor's defaults.
    static void Fill(TypeData&) {}
};

template <class U>
struct Shape<std::optional<U>> {
    // TypeOf of the argument runs while this descriptor is being filled, so descriptors of nested
    // types are finished from the inside out.
    static void Fill(TypeData& d) {
        d.generic = GenericKind::Optional;
        d.definition = &OptionalDefinition().Data();
        d.typeArguments = {TypeOf<U>()};
    }
};

template <class E, class A>
struct Shape<std::vector<E, A>> {
    using V = std::vector<E, A>;
    static void Fill(TypeData& d) {
        d.generic = GenericKind::List;
        d.definition = &ListDefinition().Data();
        d.typeArguments = {TypeOf<E>()};
        // The boxed elements are moved from, so the caller's vector keeps its size but its objects
        // should not be read again. An element that cannot be unboxed as E abandons the whole
        // list.
        d.buildItems = [](std::vector<Object>& items) -> Object {
            V v;
            v.reserve(items.size());
            for (auto& o : items) v.push_back(Unbox<E>(std::move(o)));
            return Object(std::move(v));
        };
        // Boxes copies of the elements, so changing the result leaves the original list as it was.
        d.items = [](const Object& o) {
            std::vector<Object> out;
            for (const auto& e : Held<V>(o)) out.push_back(Box<E>(e));
            return out;
        };
        // Kept as a function because calling TypeOf for V here directly would re-enter the
        // initialisation of the very static that is being made, which is undefined behaviour.
        d.listOfFirstArgument = [] { return TypeOf<V>(); };
    }
};

template <class E>
struct Shape<ReadOnlyList<E>> {
    using V = ReadOnlyList<E>;
    static void Fill(TypeData& d) {
        d.generic = GenericKind::ReadOnlyList;
        // This definition's id is the key under which TypeConverterCache registers its read-only
        // list converter.
        d.definition = &ReadOnlyListDefinition().Data();
        d.typeArguments = {TypeOf<E>()};
        d.buildItems = [](std::vector<Object>& items) -> Object {
            std::vector<E> v;
            v.reserve(items.size());
            for (auto& o : items) v.push_back(Unbox<E>(std::move(o)));
            return Object(V(std::move(v)));
        };
        d.items = [](const Object& o) {
            std::vector<Object> out;
            for (const auto& e : Held<V>(o)) out.push_back(Box<E>(e));
            return out;
        };
        // Names the plain vector type with the same element, not the read-only list itself.
        d.listOfFirstArgument = [] { return TypeOf<std::vector<E>>(); };
    }
};

template <class E>
struct Shape<Array<E>> {
    using V = Array<E>;
    static void Fill(TypeData& d) {
        // An array is described by isArray and elementType instead of a generic kind and type
        // arguments, so code that looks at the definition has to test for arrays separately.
        d.isArray = true;
        d.elementType = TypeOf<E>();
        d.buildItems = [](std::vector<Object>& items) -> Object {
            std::vector<E> v;
            v.reserve(items.size());
            for (auto& o : items) v.push_back(Unbox<E>(std::move(o)));
            return Object(V(std::move(v)));
        };
        d.items = [](const Object& o) {
            std::vector<Object> out;
            for (const auto& e : Held<V>(o)) out.push_back(Box<E>(e));
            return out;
        };
    }
};

// Shared by the ordered, hashed and insertion-style maps below, which differ just in the map type
// M. M needs count, emplace and iteration over pairs.
template <class M, class K, class V>
struct MapShape {
    static void Fill(TypeData& d) {
        d.generic = GenericKind::Dictionary;
        d.definition = &DictionaryDefinition().Data();
        d.typeArguments = {TypeOf<K>(), TypeOf<V>()};
        d.buildEntries = [](std::vector<std::pair<Object, Object>>& entries) -> Object {
            M m;
            for (auto& [k, v] : entries) {
                K key = Unbox<K>(std::move(k));
                // emplace would silently keep the first value of a repeated key, so repeats are
                // refused beforehand. With integer keys, the entries 1:a and 1:b throw
                // DuplicateKeyError("1"), and the partly built map is dropped.
                if (m.count(key)) throw DuplicateKeyError(KeyText(key));
                m.emplace(std::move(key), Unbox<V>(std::move(v)));
            }
            return Object(std::move(m));
        };
        // Entries come out in the map's own iteration order: sorted for std::map, unspecified for
        // std::unordered_map.
        d.entries = [](const Object& o) {
            std::vector<std::pair<Object, Object>> out;
            for (const auto& [k, v] : Held<M>(o)) out.emplace_back(Box<K>(k), Box<V>(v));
            return out;
        };
    }
};

template <class K, class V, class C, class A>
struct Shape<std::map<K, V, C, A>> : MapShape<std::map<K, V, C, A>, K, V> {};
template <class K, class V, class H, class E, class A>
struct Shape<std::unordered_map<K, V, H, E, A>> : MapShape<std::unordered_map<K, V, H, E, A>, K, V> {};
template <class K, class V, class H, class E>
struct Shape<foundation::OrderedMap<K, V, H, E>> : MapShape<foundation::OrderedMap<K, V, H, E>, K, V> {};

// Serves std::pair and tuples of two or three items. A pair and a two-item tuple get the same kind
// and definition, and differ in their type ids and in the P that is built.
template <class P, class... Items>
struct TupleShape {
    static void Fill(TypeData& d) {
        constexpr size_t n = sizeof...(Items);
        d.generic = n == 2 ? GenericKind::Pair : GenericKind::Triple;
        d.definition = n == 2 ? &PairDefinition().Data() : &TripleDefinition().Data();
        d.typeArguments = {TypeOf<Items>()...};
        d.buildItems = [](std::vector<Object>& items) -> Object {
            // Too few items throw before anything is moved. Surplus items are ignored: given three
            // items, a pair takes indexes 0 and 1.
            if (items.size() < n) throw IndexOutOfRangeError();
            return Make(items, std::index_sequence_for<Items...>{});
        };
        d.items = [](const Object& o) {
            const P& p = Held<P>(o);
            return std::apply([](const auto&... e) { return std::vector<Object>{Box(e)...}; }, p);
        };
    }
    template <size_t... I>
    static Object Make(std::vector<Object>& items, std::index_sequence<I...>) {
        // Both packs expand in step, so a pair of int and string becomes P(Unbox<int>(items[0]),
        // Unbox<std::string>(items[1])). Each index is used once, which makes the moves
        // independent of argument evaluation order.
        return Object(P(Unbox<Items>(std::move(items[I]))...));
    }
};

template <class A, class B>
struct Shape<std::pair<A, B>> : TupleShape<std::pair<A, B>, A, B> {};
template <class A, class B>
struct Shape<std::tuple<A, B>> : TupleShape<std::tuple<A, B>, A, B> {};
template <class A, class B, class C>
struct Shape<std::tuple<A, B, C>> : TupleShape<std::tuple<A, B, C>, A, B, C> {};

// std::string is an alias of a longer template name, so its readable name is given by hand.
template <class T>
std::string FullNameOf() {
    if constexpr (std::is_same_v<T, std::string>) return "std::string";
    else return std::string(platform::QualifiedTypeName<T>());
}

// Fills a descriptor with what T supports, decided at compile time. Members that do not apply stay
// at their defaults, so users must test for a capability before calling it. TypeOf is the caller
// that makes sure this runs once per type.
template <class T>
const TypeData* MakeTypeData() {
    auto d = std::make_unique<TypeData>();
    d->id = typeid(T);
    d->fullName = FullNameOf<T>();
    d->isValueType = IsValueTypeV<T>;
    d->isBlueprintCollection = std::is_base_of_v<IBlueprintCollection, T>;
    // Tested on const T because the shapes iterate over const objects. A string is also a range of
    // characters, and is left out so that it counts as a single value.
    if constexpr (std::ranges::range<const T> && !std::is_same_v<T, std::string>) d->isSequence = true;
    Shape<T>::Fill(*d);

    if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        d->isEnum = true;
        d->enumSigned = std::is_signed_v<U>;
        // The minimum is kept signed and the maximum unsigned, so the limits of any underlying
        // type up to 64 bits fit. For uint8_t they are 0 and 255.
        d->enumMin = static_cast<int64_t>(std::numeric_limits<U>::min());
        d->enumMax = static_cast<uint64_t>(std::numeric_limits<U>::max());
        // Narrowing to U drops the upper bits, so a caller must check the range beforehand. With
        // int8_t, the bits 255 become -1.
        d->enumFromBits = [](uint64_t bits) -> Object { return Object(static_cast<T>(static_cast<U>(bits))); };
        d->enumToBits = [](const Object& o) -> uint64_t {
            // Going through the unsigned type of the same width prevents sign extension: -1 in an
            // int8_t enum gives 255, not 64 set bits. The enumerators below are stored in the same
            // form, so the two can be compared directly.
            return static_cast<uint64_t>(static_cast<std::make_unsigned_t<U>>(static_cast<U>(Held<T>(o))));
        };
        // An enum without a Boost.Describe description has an empty enumMembers list, but still
        // converts to and from bits.
        if constexpr (boost::describe::has_describe_enumerators<T>::value) {
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto e) {
                d->enumMembers.push_back(
                    {e.name, static_cast<uint64_t>(static_cast<std::make_unsigned_t<U>>(static_cast<U>(e.value)))});
            });
        }
    }

    if constexpr (constexpr int n = IsEngineVector<T>::value; n > 0) {
        d->vectorSize = n;
        // The caller's array must hold at least vectorSize floats; index 2 is touched just for
        // three-component vectors.
        d->vectorFrom = [](const float* c) -> Object {
            T v{};
            v.x = c[0];
            v.y = c[1];
            if constexpr (n == 3) v.z = c[2];
            return Object(v);
        };
        d->vectorTo = [](const Object& o, float* c) {
            const T& v = Held<T>(o);
            c[0] = v.x;
            c[1] = v.y;
            if constexpr (n == 3) c[2] = v.z;
        };
    }

    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        // An Object can hold copyable types alone, so a class that cannot be copied gets no create
        // function. It can still get makeShared, which constructs in place.
        if constexpr (!std::is_class_v<T> || std::is_copy_constructible_v<T>) d->create = [] { return Box(T{}); };
        // The cast hides the type, but the shared pointer keeps the deleter for T, so the object
        // is destroyed correctly through the void pointer.
        if constexpr (std::is_class_v<T>) d->makeShared = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }

    // Handled ahead of the general branch so that a GUID is always exchanged as text, and text
    // that does not parse is an error instead of an empty GUID.
    if constexpr (std::is_same_v<T, platform::Guid>) {
        d->fromJson = [](const platform::Json& j) -> Object {
            if (!j.is_string()) throw platform::JsonError("expected a GUID text");
            auto g = platform::Guid::TryParse(j.get<std::string>());
            if (!g) throw platform::JsonError("expected a GUID text");
            return Object(*g);
        };
        d->toJson = [](const Object& o, platform::Json& j) { j = Held<platform::Guid>(o).ToString(); };
    } else if constexpr (HasJsonForm<T>() && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        d->fromJson = [](const platform::Json& j) -> Object {
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                // The JSON reader narrows integers silently; a number outside T's range is no T.
                bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                            : j.is_number_integer()
                                ? j.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                      (j.get<int64_t>() < 0 || uint64_t(j.get<int64_t>()) <= uint64_t(std::numeric_limits<T>::max()))
                                : true;
                // For int8_t, 300 fails against 127. For uint8_t, -1 fails against the minimum 0.
                // Numbers with a fraction skip the check and are left to the reader.
                if (!fits) throw platform::JsonError("number out of range");
            }
            // The reader fills an existing value, which is why this branch requires a default
            // constructor.
            T value{};
            platform::JsonReader reader;
            reader.Read(j, value);
            return Box(value);
        };
        d->toJson = [](const Object& o, platform::Json& j) {
            platform::JsonWriter writer;
            // Optionals go through Unbox, since Held accepts nothing but an object that holds
            // exactly T.
            if constexpr (IsStdOptional<T>::value) {
                writer.Write(Unbox<T>(o), j);
            } else {
                writer.Write(Held<T>(o), j);
            }
        };
    }

    // Stores the function's address without calling it, so no member is examined while this
    // descriptor is still unfinished.
    if constexpr (boost::describe::has_describe_members<T>::value) d->describeMembers = &DescribeMembers<T>;
    // Ownership passes to PublishType. The descriptor must then live as long as the process,
    // because TypeOf keeps the plain pointer in a static.
    return detail::PublishType(std::move(d));
}

} // namespace detail

// References and const are stripped first, so const T& and T share one descriptor and one id.
template <class T>
Type TypeOf() {
    if constexpr (!std::is_same_v<T, std::remove_cvref_t<T>>) {
        return TypeOf<std::remove_cvref_t<T>>();
    } else {
        static const TypeData* data = detail::MakeTypeData<T>();
        return Type(data);
    }
}

} // namespace blueprint

// CellReader<T>: reads cell texts straight into a T with a converter resolved once (for a table's
// column), instead of asking the converter cache and boxing the value for every cell. Where that
// converter is the built-in one for T (not one registered in its place), the cell is read without
// boxing; lists, maps, arrays, optionals, pairs and triples then read their items with element
// readers resolved once as well. Any other converter is called as it stands and its value is moved
// out of the box. Values and failures are the converter's own either way.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "blueprint/converters/Array.h"
#include "blueprint/converters/CompositeConverters.h"
#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/Decimal.h"
#include "blueprint/converters/ITypeConverter.h"
#include "blueprint/converters/NumberText.h"
#include "blueprint/converters/ScalarConverters.h"
#include "blueprint/converters/Vector.h"
#include "foundation/collections/OrderedMap.h"

namespace blueprint {

// Defined in TypeOf.h, which every user of a CellReader includes (it makes the types' descriptors).
template <class T>
Type TypeOf();

// The converter that the process-wide cache holds (or makes) for a type.
std::shared_ptr<ITypeConverter> ProcessWideConverter(Type type);

template <class T>
class CellReader;

namespace detail {

// What the typed reading of one cell came to: a value, none, or "ask the converter itself" (its
// own reading did not succeed, so the converter's fallback decides).
enum class CellResult { Value, None, Converter };

// A value a cell can be read into: made empty, then assigned.
template <class T>
concept CellValue = std::is_default_constructible_v<T> && std::is_move_assignable_v<T>;

template <class C>
bool IsExactly(const ITypeConverter* converter) {
    return converter && typeid(*converter) == typeid(C);
}

// Calls fn(piece) for every piece of `text` cut at `separator`, empty pieces kept.
template <class F>
void ForEachPiece(std::string_view text, char separator, F&& fn) {
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, at - start));
        start = at + 1;
    }
}

inline size_t CountPieces(std::string_view text, char separator) {
    size_t pieces = 1;
    for (char c : text) pieces += c == separator;
    return pieces;
}

template <class K>
std::string KeyText(const K& key);

// The primary form: no typed reading, the converter is always asked.
template <class T>
struct TypedCell {
    struct State {};
    static bool Bind(const std::shared_ptr<ITypeConverter>&, Type, State&) { return false; }
    static CellResult Read(const State&, std::string_view, T&) { return CellResult::Converter; }
};

// Scalars whose converter first tries a reading of its own and falls back otherwise.
template <class T, class Converter, std::optional<T> (*Parse)(std::string_view)>
struct ScalarCell {
    struct State {};
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State&) { return IsExactly<Converter>(c.get()); }
    static CellResult Read(const State&, std::string_view text, T& out) {
        if (auto v = Parse(text)) {
            out = *v;
            return CellResult::Value;
        }
        return CellResult::Converter;
    }
};

template <class I>
std::optional<I> ParseIntegerText(std::string_view text) {
    return ParseInteger<I>(text);
}
inline std::optional<double> ParseDoubleText(std::string_view text) { return ParseDouble(text); }
inline std::optional<float> ParseSingleText(std::string_view text) { return ParseSingle(text); }
inline std::optional<Decimal> ParseDecimalText(std::string_view text) { return Decimal::TryParse(text); }

template <class I>
struct IntegerCell : ScalarCell<I, IntegerConverter<I>, &ParseIntegerText<I>> {};
template <> struct TypedCell<unsigned char> : IntegerCell<unsigned char> {};
template <> struct TypedCell<signed char> : IntegerCell<signed char> {};
template <> struct TypedCell<int16_t> : IntegerCell<int16_t> {};
template <> struct TypedCell<int32_t> : IntegerCell<int32_t> {};
template <> struct TypedCell<int64_t> : IntegerCell<int64_t> {};
template <> struct TypedCell<uint16_t> : IntegerCell<uint16_t> {};
template <> struct TypedCell<uint32_t> : IntegerCell<uint32_t> {};
template <> struct TypedCell<uint64_t> : IntegerCell<uint64_t> {};
template <> struct TypedCell<bool> : ScalarCell<bool, BooleanConverter, &BooleanConverter::Parse> {};
template <> struct TypedCell<char> : ScalarCell<char, CharConverter, &CharConverter::Parse> {};
template <> struct TypedCell<double> : ScalarCell<double, DoubleConverter, &ParseDoubleText> {};
template <> struct TypedCell<float> : ScalarCell<float, SingleConverter, &ParseSingleText> {};
template <> struct TypedCell<Decimal> : ScalarCell<Decimal, DecimalConverter, &ParseDecimalText> {};

template <>
struct TypedCell<std::string> {
    struct State {};
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State&) { return IsExactly<StringConverter>(c.get()); }
    static CellResult Read(const State&, std::string_view text, std::string& out) {
        out.assign(text);
        return CellResult::Value;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct TypedCell<E> {
    struct State {
        const TypeData* type = nullptr;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type type, State& state) {
        if (!IsExactly<EnumConverter>(c.get()) || !type || !type.IsEnum()) return false;
        state.type = &type.Data();
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, E& out) {
        auto bits = EnumConverter::ParseBits(text, *state.type);
        if (!bits) return CellResult::Converter;
        out = static_cast<E>(static_cast<std::underlying_type_t<E>>(*bits));
        return CellResult::Value;
    }
};

template <class V, class Converter, size_t N>
struct VectorCell {
    struct State {
        char delimiter = '|';
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<Converter>(c.get())) return false;
        state.delimiter = static_cast<const Converter&>(*c).delimiter;
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, V& out) {
        if (text.empty()) {
            out = V{};
            return CellResult::None;
        }
        float c[3] = {0, 0, 0};
        ReadVectorComponents(text, N, state.delimiter, c);
        V v{};
        v.x = c[0];
        v.y = c[1];
        if constexpr (N == 3) v.z = c[2];
        out = v;
        return CellResult::Value;
    }
};
template <> struct TypedCell<Vector2> : VectorCell<Vector2, Vector2Converter, 2> {};
template <> struct TypedCell<Vector3> : VectorCell<Vector3, Vector3Converter, 3> {};

template <CellValue E>
struct TypedCell<std::vector<E>> {
    struct State {
        char delimiter = ',';
        std::shared_ptr<const CellReader<E>> element;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<ListGenericConverter>(c.get())) return false;
        state.delimiter = static_cast<const ListGenericConverter&>(*c).delimiter;
        state.element = std::make_shared<const CellReader<E>>(CellReader<E>::ProcessWide());
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, std::vector<E>& out) {
        out.clear();
        if (text.empty()) return CellResult::Value;
        out.reserve(CountPieces(text, state.delimiter));
        ForEachPiece(text, state.delimiter, [&](std::string_view piece) {
            E item{};
            state.element->Read(piece, item);
            out.push_back(std::move(item));
        });
        return CellResult::Value;
    }
};

template <CellValue E>
struct TypedCell<Array<E>> {
    struct State {
        char delimiter = ',';
        std::shared_ptr<const CellReader<E>> element;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<ArrayGenericConverter>(c.get())) return false;
        state.delimiter = static_cast<const ArrayGenericConverter&>(*c).delimiter;
        state.element = std::make_shared<const CellReader<E>>(CellReader<E>::ProcessWide());
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, Array<E>& out) {
        if (text.empty()) {
            out = Array<E>();
            return CellResult::None;
        }
        std::vector<E> items;
        items.reserve(CountPieces(text, state.delimiter));
        ForEachPiece(text, state.delimiter, [&](std::string_view piece) {
            E item{};
            state.element->Read(piece, item);
            items.push_back(std::move(item));
        });
        out = Array<E>(std::move(items));
        return CellResult::Value;
    }
};

template <class M, class K, class V>
struct MapCell {
    struct State {
        char item = ',';
        char pair = ':';
        std::shared_ptr<const CellReader<K>> key;
        std::shared_ptr<const CellReader<V>> value;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<DictionaryGenericConverter>(c.get())) return false;
        auto& d = static_cast<const DictionaryGenericConverter&>(*c);
        state.item = d.delimiterItem;
        state.pair = d.delimiterPair;
        state.key = std::make_shared<const CellReader<K>>(CellReader<K>::ProcessWide());
        state.value = std::make_shared<const CellReader<V>>(CellReader<V>::ProcessWide());
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, M& out) {
        out.clear();
        if (text.empty()) return CellResult::Value;
        // Every item is read before a repeated key is reported, as when the map is built from all
        // of them at the end: a later item's own failure comes first.
        std::optional<std::string> repeated;
        ForEachPiece(text, state.item, [&](std::string_view item) {
            size_t at = item.find(state.pair);
            if (at == std::string_view::npos) throw IndexOutOfRangeError();
            std::string_view rest = item.substr(at + 1);
            K key{};
            V value{};
            state.key->Read(item.substr(0, at), key);
            state.value->Read(rest.substr(0, rest.find(state.pair)), value);
            if (repeated) return;
            if (out.count(key)) {
                repeated = KeyText(key);
                return;
            }
            out.emplace(std::move(key), std::move(value));
        });
        if (repeated) throw DuplicateKeyError(*repeated);
        return CellResult::Value;
    }
};

template <CellValue K, CellValue V, class H, class Q, class A>
struct TypedCell<std::unordered_map<K, V, H, Q, A>> : MapCell<std::unordered_map<K, V, H, Q, A>, K, V> {};
template <CellValue K, CellValue V, class C, class A>
struct TypedCell<std::map<K, V, C, A>> : MapCell<std::map<K, V, C, A>, K, V> {};
template <CellValue K, CellValue V, class H, class Q>
struct TypedCell<foundation::OrderedMap<K, V, H, Q>> : MapCell<foundation::OrderedMap<K, V, H, Q>, K, V> {};

template <CellValue U>
struct TypedCell<std::optional<U>> {
    struct State {
        std::shared_ptr<const CellReader<U>> value;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<NullableConverter>(c.get())) return false;
        // The optional's converter keeps the value converter it was made with.
        auto& n = static_cast<const NullableConverter&>(*c);
        state.value = std::make_shared<const CellReader<U>>(n.UnderlyingTypeConverter, n.UnderlyingType);
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, std::optional<U>& out) {
        if (text.empty()) {
            out.reset();
            return CellResult::None;
        }
        U value{};
        if (!state.value->Read(text, value)) {
            out.reset();
            return CellResult::None;
        }
        out = std::move(value);
        return CellResult::Value;
    }
};

template <class P, class Converter, class... Items>
struct TupleCell {
    static constexpr size_t N = sizeof...(Items);
    struct State {
        char delimiter = ':';
        std::tuple<std::shared_ptr<const CellReader<Items>>...> items;
    };
    static bool Bind(const std::shared_ptr<ITypeConverter>& c, Type, State& state) {
        if (!IsExactly<Converter>(c.get())) return false;
        state.delimiter = static_cast<const Converter&>(*c).delimiterPair;
        state.items = {std::make_shared<const CellReader<Items>>(CellReader<Items>::ProcessWide())...};
        return true;
    }
    static CellResult Read(const State& state, std::string_view text, P& out) {
        if (text.empty()) {
            out = P{};
            return CellResult::None;
        }
        std::string_view pieces[N];
        size_t count = 0;
        ForEachPiece(text, state.delimiter, [&](std::string_view piece) {
            if (count < N) pieces[count] = piece;
            ++count;
        });
        if (count < N) throw IndexOutOfRangeError();
        std::tuple<Items...> values;
        ReadItems(state, pieces, values, std::index_sequence_for<Items...>{});
        out = std::apply([](auto&... v) { return P(std::move(v)...); }, values);
        return CellResult::Value;
    }
    template <size_t... I>
    static void ReadItems(const State& state, const std::string_view* pieces, std::tuple<Items...>& values,
                          std::index_sequence<I...>) {
        (std::get<I>(state.items)->Read(pieces[I], std::get<I>(values)), ...);
    }
};

template <CellValue A, CellValue B>
struct TypedCell<std::pair<A, B>> : TupleCell<std::pair<A, B>, PairGenericConverter, A, B> {};
template <CellValue A, CellValue B>
struct TypedCell<std::tuple<A, B>> : TupleCell<std::tuple<A, B>, PairGenericConverter, A, B> {};
template <CellValue A, CellValue B, CellValue C>
struct TypedCell<std::tuple<A, B, C>> : TupleCell<std::tuple<A, B, C>, Tuple3GenericConverter, A, B, C> {};

} // namespace detail

template <class T>
class CellReader {
    static_assert(detail::CellValue<T>, "a cell is read into a value that can be made empty and assigned");

public:
    CellReader() = default;
    // Reads with `converter`, which converts texts of `type`.
    CellReader(std::shared_ptr<ITypeConverter> converter, Type type) : converter_(std::move(converter)), type_(type) {
        if (!converter_) throw ArgumentNullError("typeConverter");
        typed_ = detail::TypedCell<T>::Bind(converter_, type_, state_);
    }
    // Reads with the process-wide cache's converter for T.
    static CellReader ProcessWide() {
        Type type = TypeOf<T>();
        return CellReader(ProcessWideConverter(type), type);
    }

    // Reads `text` into `out`; false when the converter gave none (`out` then holds T's default).
    // A failure leaves `out` in a valid but unspecified state.
    bool Read(std::string_view text, T& out) const {
        if (typed_) {
            switch (detail::TypedCell<T>::Read(state_, text, out)) {
            case detail::CellResult::Value: return true;
            case detail::CellResult::None: return false;
            case detail::CellResult::Converter: break;
            }
        }
        Object value = converter_->ConvertFromString(text, type_);
        if (!value.has_value()) {
            out = T{};
            return false;
        }
        out = Unbox<T>(std::move(value));
        return true;
    }

    const std::shared_ptr<ITypeConverter>& Converter() const { return converter_; }

private:
    std::shared_ptr<ITypeConverter> converter_;
    Type type_;
    typename detail::TypedCell<T>::State state_;
    bool typed_ = false;
};

} // namespace blueprint

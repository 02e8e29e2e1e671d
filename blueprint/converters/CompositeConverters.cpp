/*
 * Converts a single cell's text to and from composite values: lists, arrays, maps, pairs, triples,
 * vectors, optionals and read-only lists. Reading cuts the text at the converter's delimiter,
 * hands the pieces to the converter that the process-wide cache gives for the element type, and
 * lets the target type's descriptor build the result from the boxed items. Writing takes the boxed
 * items from the descriptor and joins their texts. Vectors skip the cache and parse floats
 * directly, and an optional keeps the converter it got when it was made. Sequence types are
 * refused in both directions.
 */
#include "blueprint/converters/CompositeConverters.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/NumberText.h"
#include "blueprint/converters/TypeConverterCache.h"

namespace blueprint {

namespace {

// Cuts at every separator, keeping empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // Text without a separator, even empty text, gives one piece, so callers that want no items
    // from an empty cell test for that first. The pieces are views into `text` and must not
    // outlive it.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        // After a trailing separator `start` equals the text's length, which substr still accepts,
        // so "1," cut at ',' gives "1" and "".
        start = at + 1;
    }
}

// The element type may itself be composite, and its converter then cuts the piece again. With ','
// for the list and ':' for the pair, "1:2,3:4" becomes "1:2" and "3:4" here, then two numbers
// each.
Object ReadWith(Type type, std::string_view piece) {
    return TypeConverterCache::ProcessWide().GetConverter(type)->ConvertFromString(piece, type);
}

// A converter that gives no text contributes an empty piece, so the delimiters around it stay and
// later items keep their position.
std::string WriteWith(Type type, const Object& value) {
    return TypeConverterCache::ProcessWide().GetConverter(type)->ConvertToString(value, type).value_or("");
}

// Checks the argument count up front so that callers can index the result below `count` without a
// test of their own.
const std::vector<Type>& Arguments(Type typeInfo, size_t count) {
    if (!typeInfo || typeInfo.GenericTypeArguments().size() < count)
        throw ArgumentError("Type " + (typeInfo ? typeInfo.FullName() : std::string("?")) + " has too few type arguments");
    return typeInfo.GenericTypeArguments();
}

[[noreturn]] void MissingValue() { throw std::invalid_argument("Object reference not set to an instance of an object."); }

// An absent value throws here, whereas the list and map writers return nullopt and WriteVector
// returns an empty string.
std::optional<std::string> WriteItems(const Object& value, Type typeInfo, size_t count, char delimiter) {
    if (!value.has_value()) MissingValue();
    auto& args = Arguments(typeInfo, count);
    auto items = typeInfo->items(value);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out.push_back(delimiter);
        out += WriteWith(args[i], items[i]);
    }
    return out;
}

Object ReadItems(CellText text, Type typeInfo, size_t count, char delimiter) {
    if (!text || text->empty()) return Object();
    auto& args = Arguments(typeInfo, count);
    auto pieces = Split(*text, delimiter);
    // Only a shortage of pieces fails. Surplus ones are ignored: "1:2:3" read as a pair at ':'
    // uses "1" and "2".
    if (pieces.size() < count) throw IndexOutOfRangeError();
    std::vector<Object> items;
    for (size_t i = 0; i < count; ++i) items.push_back(ReadWith(args[i], pieces[i]));
    return typeInfo->buildItems(items);
}

Object ReadVector(CellText text, Type typeInfo, size_t count, char delimiter) {
    if (!text || text->empty()) return Object();
    // Three slots are the most any caller needs, so `count` must not exceed 3.
    float c[3] = {0, 0, 0};
    ReadVectorComponents(*text, count, delimiter, c);
    // Tested after parsing, so malformed text is reported ahead of an unsuitable type, and an
    // empty cell reports neither.
    if (!typeInfo || !typeInfo->vectorFrom) throw ArgumentError("Type is not a vector type");
    return typeInfo->vectorFrom(c);
}

std::optional<std::string> WriteVector(const Object& value, Type typeInfo, size_t count, char delimiter) {
    // ReadVector turns the empty string back into an empty Object, so an absent vector survives a
    // round trip.
    if (!value.has_value()) return std::string();
    if (!typeInfo || !typeInfo->vectorTo) throw ArgumentError("Type is not a vector type");
    float c[3] = {0, 0, 0};
    typeInfo->vectorTo(value, c);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out.push_back(delimiter);
        out += FormatRoundTrip(c[i]);
    }
    return out;
}

} // namespace

// `components` needs room for `count` floats. If a piece fails to parse, the ones before it have
// already been stored. Pieces beyond `count` are never parsed: "1|2|x" with a count of 2 gives 1
// and 2.
void ReadVectorComponents(std::string_view text, size_t count, char delimiter, float* components) {
    // Every piece is looked at before any is read, as a split would: too few pieces fail first.
    size_t pieces = 1;
    for (char ch : text) pieces += ch == delimiter;
    if (pieces < count) throw IndexOutOfRangeError();
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t at = text.find(delimiter, start);
        std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        auto v = ParseSingle(piece);
        if (!v) throw FormatError("The input string '" + std::string(piece) + "' was not in a correct format.");
        components[i] = *v;
        // When `at` is npos this wraps to 0. That is harmless because the count check above
        // guarantees a delimiter after each piece but the last one wanted, and the loop ends
        // there.
        start = at + 1;
    }
}

// An empty cell gives an empty Object, not an array of length zero, and does so before the type is
// checked.
Object ArrayGenericConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!text || text->empty()) return Object();
    if (!typeInfo || !typeInfo.IsArray()) throw ArgumentError("Type is not an array type");
    Type element = typeInfo.ElementType();
    std::vector<Object> items;
    for (auto piece : Split(*text, delimiter)) items.push_back(ReadWith(element, piece));
    return typeInfo->buildItems(items);
}

// Unlike the array reader, empty text still builds a list, one without items, and the type
// arguments are checked even then.
Object ListGenericConverter::ConvertFromString(CellText text, Type typeInfo) const {
    auto& args = Arguments(typeInfo, 1);
    // A type that names a list type for its first argument gets that list built instead of itself;
    // ReadonlyCollectionConverter relies on this when it passes its own type in.
    Type list = typeInfo->listOfFirstArgument ? typeInfo->listOfFirstArgument() : typeInfo;
    std::vector<Object> items;
    if (text && !text->empty())
        for (auto piece : Split(*text, delimiter)) items.push_back(ReadWith(args[0], piece));
    return list->buildItems(items);
}

// No value gives nullopt, while a list without items gives an empty string.
std::optional<std::string> ListGenericConverter::ConvertToString(const Object& value, Type typeInfo) const {
    if (!value.has_value()) return std::nullopt;
    auto& args = Arguments(typeInfo, 1);
    std::string out;
    bool first = true;
    for (auto& item : typeInfo->items(value)) {
        if (!first) out.push_back(delimiter);
        first = false;
        out += WriteWith(args[0], item);
    }
    return out;
}

Object DictionaryGenericConverter::ConvertFromString(CellText text, Type typeInfo) const {
    auto& args = Arguments(typeInfo, 2);
    std::vector<std::pair<Object, Object>> entries;
    if (text && !text->empty()) {
        for (auto item : Split(*text, delimiterItem)) {
            auto pieces = Split(item, delimiterPair);
            // An empty item fails here as well: "a:1," cut at ',' leaves a last item "" with a
            // single piece. In "a:1:9" the third piece is ignored.
            if (pieces.size() < 2) throw IndexOutOfRangeError();
            Object key = ReadWith(args[0], pieces[0]);
            Object value = ReadWith(args[1], pieces[1]);
            entries.emplace_back(std::move(key), std::move(value));
        }
    }
    // Entries are handed over together in text order, repeated keys included, so a bad later item
    // fails before the map is built.
    return typeInfo->buildEntries(entries);
}

std::optional<std::string> DictionaryGenericConverter::ConvertToString(const Object& value, Type typeInfo) const {
    if (!value.has_value()) return std::nullopt;
    auto& args = Arguments(typeInfo, 2);
    std::string out;
    bool first = true;
    for (auto& [k, v] : typeInfo->entries(value)) {
        if (!first) out.push_back(delimiterItem);
        first = false;
        out += WriteWith(args[0], k);
        out.push_back(delimiterPair);
        out += WriteWith(args[1], v);
    }
    return out;
}

Object PairGenericConverter::ConvertFromString(CellText text, Type typeInfo) const {
    return ReadItems(text, typeInfo, 2, delimiterPair);
}
std::optional<std::string> PairGenericConverter::ConvertToString(const Object& value, Type typeInfo) const {
    return WriteItems(value, typeInfo, 2, delimiterPair);
}

Object Tuple3GenericConverter::ConvertFromString(CellText text, Type typeInfo) const {
    return ReadItems(text, typeInfo, 3, delimiterPair);
}
std::optional<std::string> Tuple3GenericConverter::ConvertToString(const Object& value, Type typeInfo) const {
    return WriteItems(value, typeInfo, 3, delimiterPair);
}

Object Vector2Converter::ConvertFromString(CellText text, Type typeInfo) const {
    return ReadVector(text, typeInfo, 2, delimiter);
}
std::optional<std::string> Vector2Converter::ConvertToString(const Object& value, Type typeInfo) const {
    return WriteVector(value, typeInfo, 2, delimiter);
}

Object Vector3Converter::ConvertFromString(CellText text, Type typeInfo) const {
    return ReadVector(text, typeInfo, 3, delimiter);
}
std::optional<std::string> Vector3Converter::ConvertToString(const Object& value, Type typeInfo) const {
    return WriteVector(value, typeInfo, 3, delimiter);
}

namespace {
Type CheckedNullable(Type type) {
    if (!type || type->generic != GenericKind::Optional || type.GenericTypeArguments().empty())
        throw ArgumentError("type is not a nullable type.");
    return type;
}
} // namespace

// Members are initialised in the order the class declares them, not the order listed here.
// NullableType has to come first, so that its check runs before the first type argument is taken,
// and UnderlyingType must precede the converter looked up with it.
NullableConverter::NullableConverter(Type type, TypeConverterCache& typeConverterCache)
    : NullableType(CheckedNullable(type)),
      UnderlyingType(type.GenericTypeArguments()[0]),
      UnderlyingTypeConverter(typeConverterCache.GetConverter(UnderlyingType)) {}

Object NullableConverter::ConvertFromString(CellText text, Type) const {
    if (!text || text->empty()) return Object();
    return UnderlyingTypeConverter->ConvertFromString(text, UnderlyingType);
}

// An empty value is passed on too, so the underlying converter decides what text it gets.
std::optional<std::string> NullableConverter::ConvertToString(const Object& value, Type) const {
    return UnderlyingTypeConverter->ConvertToString(value, UnderlyingType);
}

Object ReadonlyCollectionConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!typeInfo || !typeInfo->listOfFirstArgument || !typeInfo->buildItems)
        throw ArgumentError("Type is not a read-only list type");
    auto listConverter = TypeConverterCache::ProcessWide().GetConverter(ListDefinition());
    // The list converter receives the read-only type but must return the list type that
    // listOfFirstArgument names, since the next line unpacks the result through that descriptor.
    Object list = listConverter->ConvertFromString(text, typeInfo);
    auto items = typeInfo->listOfFirstArgument()->items(list);
    return typeInfo->buildItems(items);
}

std::optional<std::string> ReadonlyCollectionConverter::ConvertToString(const Object&, Type) const {
    throw NotImplementedError();
}

namespace {
// Being noreturn lets the two converter methods below end without a return statement.
[[noreturn]] void NoSequences() {
    throw std::runtime_error(
        "Converting IEnumerable types is not supported for a single field. If you want to do this, create your own "
        "ITypeConverter and register it in the TypeConverterFactory by calling AddConverter.");
}
} // namespace

Object EnumerableConverter::ConvertFromString(CellText, Type) const { NoSequences(); }
std::optional<std::string> EnumerableConverter::ConvertToString(const Object&, Type) const { NoSequences(); }

} // namespace blueprint

/*
 * Finds a converter by the type's id in a map and, on a miss, derives one from the type's
 * descriptor. The constructor fills the map with the defaults, and later registrations replace
 * entries under the same id. Converters built for a recognised shape are stored and found directly
 * next time. The general fallbacks for sequences and other types are returned without being
 * stored.
 */
#include "blueprint/converters/TypeConverterCache.h"

#include <locale>

#include "blueprint/converters/ByteArrayConverter.h"
#include "blueprint/converters/CellReader.h"
#include "blueprint/converters/CompositeConverters.h"
#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/DateConverter.h"
#include "blueprint/converters/ScalarConverters.h"

namespace blueprint {

TypeConverterCache::TypeConverterCache() {
    // Number and date texts everywhere in the process follow the invariant form from here on.
    std::locale::global(std::locale::classic());
    CreateDefaultConverters();
}

TypeConverterCache& TypeConverterCache::ProcessWide() {
    // A function-local static is initialised once even when threads race here, so the process
    // locale changes on the first call and not at program start.
    static TypeConverterCache cache;
    return cache;
}

std::shared_ptr<ITypeConverter> ProcessWideConverter(Type type) { return TypeConverterCache::ProcessWide().GetConverter(type); }

void TypeConverterCache::CreateDefaultConverters() {
    AddConverter<bool>(std::make_shared<BooleanConverter>());
    AddConverter<unsigned char>(std::make_shared<ByteConverter>());
    AddConverter<ByteArray>(std::make_shared<ByteArrayConverter>(ByteArrayConverterOptions::Hexadecimal |
                                                                 ByteArrayConverterOptions::HexInclude0x));
    AddConverter<char>(std::make_shared<CharConverter>());
    AddConverter<platform::DateTime>(std::make_shared<DateConverter>("o"));
    AddConverter<platform::DateTimeOffset>(std::make_shared<DateTimeOffsetConverter>());
    AddConverter<Decimal>(std::make_shared<DecimalConverter>());
    AddConverter<double>(std::make_shared<DoubleConverter>());
    AddConverter<float>(std::make_shared<SingleConverter>());
    AddConverter<platform::Guid>(std::make_shared<GuidConverter>());
    AddConverter<int16_t>(std::make_shared<Int16Converter>());
    AddConverter<int32_t>(std::make_shared<Int32Converter>());
    AddConverter<int64_t>(std::make_shared<Int64Converter>());
    AddConverter<signed char>(std::make_shared<SByteConverter>());
    AddConverter<std::string>(std::make_shared<StringConverter>());
    AddConverter<uint16_t>(std::make_shared<UInt16Converter>());
    AddConverter<uint32_t>(std::make_shared<UInt32Converter>());
    AddConverter<uint64_t>(std::make_shared<UInt64Converter>());
    AddConverter<Uri>(std::make_shared<UriConverter>());
    // Registered under the generic definition, not a concrete type. GetConverter builds nothing
    // for read-only lists, so it reaches this entry through its generic-definition lookup,
    // whatever the element type.
    AddConverter(ReadOnlyListDefinition(), std::make_shared<ReadonlyCollectionConverter>());
}

void TypeConverterCache::AddConverter(Type type, std::shared_ptr<ITypeConverter> typeConverter) {
    if (!type) throw ArgumentNullError("type");
    if (!typeConverter) throw ArgumentNullError("typeConverter");
    std::lock_guard lock(mutex_);
    typeConverters[type.Id()] = std::move(typeConverter);
}

void TypeConverterCache::RemoveConverter(Type type) {
    if (!type) throw ArgumentNullError("type");
    std::lock_guard lock(mutex_);
    // Removing an absent type does nothing. Callers that already hold the converter keep it alive
    // through their shared pointer.
    typeConverters.erase(type.Id());
}

std::shared_ptr<ITypeConverter> TypeConverterCache::GetConverter(Type type) {
    if (!type) throw ArgumentNullError("type");
    // Held for the whole call. The mutex must stay recursive, because the last two lines lock it
    // again on the same thread.
    std::lock_guard lock(mutex_);
    if (auto it = typeConverters.find(type.Id()); it != typeConverters.end()) return it->second;

    std::shared_ptr<ITypeConverter> made;
    // The definition is null for types that are not generic, arrays included, so it is tested
    // before use.
    const GenericKind generic = type->definition ? type->definition->generic : GenericKind::None;
    if (type.IsEnum()) {
        // An entry for the enum base type serves enums that have no entry of their own. It is not
        // copied to the enum's id, so replacing the base entry later still takes effect for them.
        if (auto it = typeConverters.find(EnumBaseType().Id()); it != typeConverters.end()) return it->second;
        made = std::make_shared<EnumConverter>();
    } else if (generic == GenericKind::Optional) {
        made = std::make_shared<NullableConverter>(type, *this);
    } else if (type.IsArray()) {
        made = std::make_shared<ArrayGenericConverter>(',');
    } else if (generic == GenericKind::Dictionary) {
        made = std::make_shared<DictionaryGenericConverter>(',', ':');
    } else if (generic == GenericKind::List) {
        made = std::make_shared<ListGenericConverter>(',');
    } else if (type->vectorSize == 2) {
        made = std::make_shared<Vector2Converter>('|');
    } else if (type->vectorSize == 3) {
        made = std::make_shared<Vector3Converter>('|');
    } else if (generic == GenericKind::Pair) {
        made = std::make_shared<PairGenericConverter>(':');
    } else if (generic == GenericKind::Triple) {
        made = std::make_shared<Tuple3GenericConverter>(':');
    } else {
        if (type.IsGenericType())
            if (auto it = typeConverters.find(type.GetGenericTypeDefinition().Id()); it != typeConverters.end())
                return it->second;
        // Storing these fallbacks would hide a converter registered later for the generic
        // definition, since the exact id is looked up first.
        if (type.ImplementsSequence()) return std::make_shared<EnumerableConverter>();
        return std::make_shared<DefaultTypeConverter>();
    }
    // After storing, the second call finds the entry in its first lookup, so the recursion ends
    // after one step.
    AddConverter(type, std::move(made));
    return GetConverter(type);
}

} // namespace blueprint

/*
 * Answers questions about run-time types by forwarding each Type call to its TypeData, and keeps
 * the process-wide table of descriptors by type id. Generic definitions and the enumeration base
 * are built by their own functions on first use and stay outside that table, so FindType does not
 * return them. Other descriptors enter through PublishType. Since Type compares by pointer, a type
 * must have a single descriptor.
 */
#include "blueprint/converters/Type.h"

#include <mutex>
#include <unordered_map>

namespace blueprint {

// This and the accessors below dereference the descriptor, so the caller must first check that the
// Type is not empty.
std::type_index Type::Id() const { return data_->id; }
const std::string& Type::FullName() const { return data_->fullName; }
bool Type::IsEnum() const { return data_->isEnum; }
bool Type::IsArray() const { return data_->isArray; }
Type Type::ElementType() const { return data_->elementType; }
bool Type::IsGenericType() const { return data_->generic != GenericKind::None; }
bool Type::IsGenericTypeDefinition() const { return data_->isDefinition; }
Type Type::GetGenericTypeDefinition() const { return Type(data_->definition); }
const std::vector<Type>& Type::GenericTypeArguments() const { return data_->typeArguments; }
bool Type::ImplementsSequence() const { return data_->isSequence; }
bool Type::IsValueType() const { return data_->isValueType; }
Object Type::CreateInstance() const { return data_->create ? data_->create() : Object(); }

namespace {

// Empty types whose typeid gives each descriptor below an id of its own.
struct OptionalTag {};
struct ListTag {};
struct DictionaryTag {};
struct PairTag {};
struct TripleTag {};
struct ReadOnlyListTag {};
struct EnumTag {};

const TypeData* MakeDefinition(std::type_index id, const char* name, GenericKind kind) {
    auto* d = new TypeData();  // lives for the process, like every descriptor
    d->id = id;
    d->fullName = name;
    d->generic = kind;
    d->isDefinition = kind != GenericKind::None;
    // A definition points to itself, so GetGenericTypeDefinition returns it unchanged; for the
    // enumeration base the pointer is null and the result is an empty Type.
    d->definition = kind != GenericKind::None ? d : nullptr;
    return d;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, const TypeData*> byId;
    // Holds the descriptors through pointers, so the addresses in byId stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TypeData>> owned;
};

Registry& Types() {
    static Registry r;
    return r;
}

} // namespace

Type OptionalDefinition() {
    // A local static is initialised once even with concurrent first calls, so every caller gets
    // the same pointer.
    static const TypeData* d = MakeDefinition(typeid(OptionalTag), "std::optional<>", GenericKind::Optional);
    return Type(d);
}
Type ListDefinition() {
    static const TypeData* d = MakeDefinition(typeid(ListTag), "std::vector<>", GenericKind::List);
    return Type(d);
}
Type DictionaryDefinition() {
    static const TypeData* d = MakeDefinition(typeid(DictionaryTag), "std::unordered_map<,>", GenericKind::Dictionary);
    return Type(d);
}
Type PairDefinition() {
    static const TypeData* d = MakeDefinition(typeid(PairTag), "std::pair<,>", GenericKind::Pair);
    return Type(d);
}
Type TripleDefinition() {
    static const TypeData* d = MakeDefinition(typeid(TripleTag), "std::tuple<,,>", GenericKind::Triple);
    return Type(d);
}
Type ReadOnlyListDefinition() {
    static const TypeData* d = MakeDefinition(typeid(ReadOnlyListTag), "blueprint::ReadOnlyList<>", GenericKind::ReadOnlyList);
    return Type(d);
}
Type EnumBaseType() {
    static const TypeData* d = MakeDefinition(typeid(EnumTag), "enum", GenericKind::None);
    return Type(d);
}

Type FindType(std::type_index id) {
    auto& r = Types();
    std::lock_guard lock(r.mutex);
    auto it = r.byId.find(id);
    return it == r.byId.end() ? Type() : Type(it->second);
}

namespace detail {
const TypeData* PublishType(std::unique_ptr<TypeData> data) {
    auto& r = Types();
    std::lock_guard lock(r.mutex);
    const TypeData* raw = data.get();
    // emplace keeps an existing entry for the same id, while the new descriptor is still stored
    // and returned; each id should therefore be published once.
    r.byId.emplace(raw->id, raw);
    r.owned.push_back(std::move(data));
    return raw;
}
} // namespace detail

} // namespace blueprint

/*
 * Stores the registered types and answers lookups by id, name or assignability. Add files an entry
 * and Link resolves its ancestor ids to registered entries, again for older types when a missing
 * ancestor arrives, so registration order does not matter for those links. Entries live behind
 * unique pointers and are retired rather than destroyed, which keeps handed-out pointers valid as
 * the lists change. The generation counter rises after each change so that derived data can be
 * refreshed.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string ShortTypeName(std::string_view qualified) {
    // Cut template arguments first so "ns::A<ns::B>" gives "A<ns::B>" reduced to its own name.
    int depth = 0;
    // Start of the last component found outside angle brackets. For "ns::A<ns::B>" it stops at 4,
    // since the inner separator is at depth 1, and an unqualified name keeps 0.
    size_t cut = 0;
    for (size_t i = 0; i < qualified.size(); ++i) {
        char c = qualified[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') cut = i + 2;
    }
    return std::string(qualified.substr(cut));
}

namespace detail {
// "IShape" passes, while "Item" fails on its lower-case second letter and "I" on its length.
bool LooksLikeInterfaceName(std::string_view shortName) {
    return shortName.size() >= 2 && shortName[0] == 'I' && std::isupper(static_cast<unsigned char>(shortName[1]));
}
} // namespace detail

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

bool TypeInfo::IsAssignableTo(std::type_index other) const { return casts_.count(other) > 0; }

// The caster starts from a void pointer, so self must point to an object of exactly this type; an
// ancestor without a caster throws std::bad_cast.
std::shared_ptr<void> TypeInfo::UpCast(const std::shared_ptr<void>& self, std::type_index to) const {
    auto it = casts_.find(to);
    if (it == casts_.end()) throw std::bad_cast();
    return it->second(self);
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<std::type_index> TypeInfo::Ancestors() const { return ancestorOrder_; }

// Takes no lock itself, unlike the lookups, so the caller must hold mutex_.
TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    // Has to come before the relinking below, which finds this type through byId_.
    byId_.emplace(raw->id, raw);
    Link(*raw);
    // Types registered earlier may list this one among their ancestors.
    for (auto& t : types_)
        if (t.get() != raw && t->casts_.count(raw->id)) Link(*t);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    return raw;
}

// Rebuilds the links from scratch, so it can be run repeatedly. Ancestors not registered are
// skipped: with ancestors B then A and only A known, base is A, and it becomes B once B is
// registered.
void TypeRegistry::Link(TypeInfo& info) {
    info.base = nullptr;
    info.interfaces.clear();
    for (auto& ancestor : info.ancestorOrder_) {
        auto it = byId_.find(ancestor);
        if (it == byId_.end()) continue;
        const TypeInfo* a = it->second;
        if (a->isInterface) {
            if (std::find(info.interfaces.begin(), info.interfaces.end(), a) == info.interfaces.end())
                info.interfaces.push_back(a);
        } else if (!info.base) {
            // Only the first registered ancestor that is not an interface becomes the base.
            info.base = a;
        }
    }
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    std::lock_guard lock(mutex_);
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) const {
    std::lock_guard lock(mutex_);
    for (auto& t : types_)
        if (t->fullName == fullName) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo& TypeRegistry::Get(std::type_index id) const {
    if (auto t = Find(id)) return *t;
    throw std::out_of_range(std::string("Type is not registered: ") + id.name());
}

// The list is a snapshot, so callers can walk it without the lock while others register.
std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::lock_guard lock(mutex_);
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteTypesAssignableTo(std::type_index to) const {
    std::lock_guard lock(mutex_);
    std::vector<const TypeInfo*> out;
    for (auto& t : types_)
        if (!t->isAbstract && t->IsAssignableTo(to)) out.push_back(t.get());
    return out;
}

void TypeRegistry::RetireConcreteTypesAssignableTo(std::type_index to) {
    std::lock_guard lock(mutex_);
    for (auto it = types_.begin(); it != types_.end();) {
        TypeInfo& t = **it;
        if (t.isAbstract || t.id == to || !t.IsAssignableTo(to)) {
            ++it;
            continue;
        }
        // Kept alive: whoever holds the entry may still read it.
        byId_.erase(t.id);
        // Moving the pointer leaves the object where it is, so t remains valid; the emptied slot
        // is erased next.
        retired_.push_back(std::move(*it));
        it = types_.erase(it);
    }
    // Surviving types may still point to a retired entry as their base, so all links are rebuilt.
    for (auto& t : types_) Link(*t);
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace platform

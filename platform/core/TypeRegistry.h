// Run-time type information that C++ lacks: names, bases and interfaces with up-casts,
// abstractness, described fields, attributes and a factory, recorded per registered class.
// Each layer lists its classes in one registration function; discovery follows that order.
#pragma once

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/TypeName.h"

namespace platform {

// Base of every class or member attribute; attributes are plain structs deriving from it.
struct Attribute {
    virtual ~Attribute() = default;
};

using AttributeList = std::vector<std::shared_ptr<const Attribute>>;

template <class A>
const A* FindAttribute(const AttributeList& list) {
    for (auto& a : list)
        if (auto p = dynamic_cast<const A*>(a.get())) return p;
    return nullptr;
}

struct FieldInfo {
    std::string name;
    std::type_index type;
    std::string typeName;
    AttributeList attributes;
    bool isPublic = true;
    bool isPrivate = false;
    // Declared by a base class (a base's private field is listed, though the class cannot reach it).
    bool isInherited = false;
    // The member inside an object of the registered class (a pointer to exactly that class).
    void* (*address)(void* object) = nullptr;
    // Copy-assigns a value of this field's type from `from` into `to`.
    void (*assign)(void* to, const void* from) = nullptr;

    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(attributes); }
};

class JsonWriter;
class JsonReader;

class TypeInfo {
public:
    using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

    std::type_index id = typeid(void);
    std::string fullName;
    std::string name;
    // The registered base class, when the class has one (interfaces are listed apart).
    const TypeInfo* base = nullptr;
    // Every interface the class implements, its own and inherited ones, as registered types.
    std::vector<const TypeInfo*> interfaces;
    bool isAbstract = false;
    bool isInterface = false;
    // Public fields, inherited ones included, in declaration order.
    std::vector<FieldInfo> fields;
    // Every described instance field, public or not, inherited ones included.
    std::vector<FieldInfo> instanceFields;
    AttributeList attributes;
    // Creates a default-constructed instance (pointer to this most-derived type); empty when
    // the class is abstract or has no public parameterless constructor.
    std::function<std::shared_ptr<void>()> factory;
    // JSON of the described members, given a pointer to an object of exactly this type.
    void (*writeJson)(const void* self, nlohmann::json& out, JsonWriter& writer) = nullptr;
    void (*readJson)(const nlohmann::json& in, void* self, JsonReader& reader) = nullptr;

    bool IsAssignableTo(std::type_index other) const;
    bool IsAssignableTo(const TypeInfo& other) const { return IsAssignableTo(other.id); }
    // Converts a pointer to an object of this exact type into a pointer to an ancestor (or itself).
    std::shared_ptr<void> UpCast(const std::shared_ptr<void>& self, std::type_index to) const;
    template <class A>
    const A* GetAttribute() const { return FindAttribute<A>(attributes); }
    const FieldInfo* FindField(std::string_view fieldName) const;
    std::vector<std::type_index> Ancestors() const;
    // Qualified names of the described ancestors, in the order of Ancestors().
    const std::vector<std::string>& AncestorNames() const { return ancestorNames_; }

    template <class To>
    std::shared_ptr<To> Cast(const std::shared_ptr<void>& self) const {
        return std::static_pointer_cast<To>(UpCast(self, typeid(To)));
    }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeRegistration;
    std::unordered_map<std::type_index, Caster> casts_;
    std::vector<std::type_index> ancestorOrder_;
    std::vector<std::string> ancestorNames_;
};

template <class T>
class TypeRegistration;

class TypeRegistry {
public:
    // The process-wide registry every layer registers into.
    static TypeRegistry& Instance();

    // Registers T (again registering an already known type returns its entry unchanged).
    template <class T>
    TypeRegistration<T> Register();

    const TypeInfo* Find(std::type_index id) const;
    template <class T>
    const TypeInfo* Find() const { return Find(typeid(T)); }
    const TypeInfo* FindByFullName(std::string_view fullName) const;
    // First registered type whose short name matches.
    const TypeInfo* FindByName(std::string_view name) const;
    const TypeInfo& Get(std::type_index id) const;

    // Every registered type, in registration order.
    std::vector<const TypeInfo*> All() const;
    // Registered concrete (non-abstract) types assignable to `to`, in registration order.
    std::vector<const TypeInfo*> ConcreteTypesAssignableTo(std::type_index to) const;

    bool IsRegistered(std::type_index id) const { return Find(id) != nullptr; }

    // Forgets the concrete types assignable to `to` (`to` itself stays), as if they had never been
    // registered; registering one again makes a fresh entry. Entries handed out before stay valid.
    // For tests, whose fixtures register classes of their own that discovery would otherwise find.
    void RetireConcreteTypesAssignableTo(std::type_index to);

    // Changes whenever a type is newly registered, so what was worked out from the registrations
    // (a table's record layout) can tell that it may be out of date.
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

private:
    TypeInfo* Add(std::unique_ptr<TypeInfo> info);
    void Link(TypeInfo& info);

    template <class T>
    friend class TypeRegistration;

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::type_index, TypeInfo*> byId_;
    std::vector<std::unique_ptr<TypeInfo>> retired_;
    std::atomic<uint64_t> generation_{0};
};

namespace detail {

template <class From, class To>
std::shared_ptr<void> UpCastImpl(const std::shared_ptr<void>& p) {
    return std::static_pointer_cast<To>(std::static_pointer_cast<From>(p));
}

template <class T, class Ancestor>
void CollectAncestors(std::unordered_map<std::type_index, TypeInfo::Caster>& casts,
                      std::vector<std::type_index>& order, std::vector<std::string>& names) {
    if constexpr (boost::describe::has_describe_bases<Ancestor>::value) {
        using Bases = boost::describe::describe_bases<Ancestor, boost::describe::mod_any_access>;
        boost::mp11::mp_for_each<Bases>([&](auto d) {
            using B = typename decltype(d)::type;
            if (casts.emplace(std::type_index(typeid(B)), &UpCastImpl<T, B>).second) {
                order.push_back(typeid(B));
                names.emplace_back(QualifiedTypeName<B>());
            }
            CollectAncestors<T, B>(casts, order, names);
        });
    }
}

template <class T, class D>
FieldInfo MakeFieldInfo(D d, bool isPublic) {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*d.pointer)>;
    FieldInfo f{d.name, typeid(M), std::string(QualifiedTypeName<M>()), {}};
    f.isPublic = isPublic;
    f.address = [](void* object) -> void* { return &(static_cast<T*>(object)->*D::pointer); };
    if constexpr (std::is_copy_assignable_v<M>)
        f.assign = [](void* to, const void* from) { *static_cast<M*>(to) = *static_cast<const M*>(from); };
    return f;
}

bool LooksLikeInterfaceName(std::string_view shortName);

} // namespace detail

// Fluent additions to a registration: attributes on the class and on its fields.
template <class T>
class TypeRegistration {
public:
    // A registration of a type registered before leaves its attributes as they are, so a layer's
    // registration function can run more than once.
    explicit TypeRegistration(TypeInfo& info, bool fresh = true) : info_(&info), fresh_(fresh) {}

    template <class A>
    TypeRegistration& Attr(A attribute) {
        if (fresh_) info_->attributes.push_back(std::make_shared<const A>(std::move(attribute)));
        return *this;
    }

    template <class A>
    TypeRegistration& FieldAttr(std::string_view field, A attribute) {
        if (!fresh_) return *this;
        for (auto& f : info_->fields)
            if (f.name == field) {
                f.attributes.push_back(std::make_shared<const A>(std::move(attribute)));
                return *this;
            }
        throw std::invalid_argument("Type " + info_->fullName + " has no field " + std::string(field));
    }

    // Marks the class as an interface when its name does not say so.
    TypeRegistration& AsInterface() {
        info_->isInterface = true;
        info_->isAbstract = true;
        info_->factory = nullptr;
        return *this;
    }

    const TypeInfo& Info() const { return *info_; }
    bool IsFresh() const { return fresh_; }

private:
    TypeInfo* info_;
    bool fresh_;
};

} // namespace platform

// The registration body needs the JSON writer and reader, which need the registry.
#include "platform/core/Json.h"

// MemberInfo: one public member of a described type, with its accessors, its declared type and
// its marks. DescribeMembers<T>() lists them for T from its Boost.Describe description.
#pragma once

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "blueprint/converters/CellReader.h"
#include "blueprint/converters/Object.h"
#include "blueprint/converters/Type.h"
#include "blueprint/reader/IBlueprintCollection.h"
#include "platform/core/TypeRegistry.h"

namespace blueprint {

// Converts the cells of one column into one member of objects, with the converter resolved once.
class IMemberCellReader {
public:
    virtual ~IMemberCellReader() = default;
    // Converts `text` and stores the value in the member of `object`; on a failure the member is
    // left as it was.
    virtual void Read(void* object, std::string_view text) const = 0;
};

struct MemberInfo {
    // Reads the member of the given object.
    Object (*GetValue)(const void* object) = nullptr;
    std::string MemberName;
    Type MemberType;
    // Writes the member of the given object (moving the value in); none stores the type's default.
    void (*SetValue)(void* object, Object value) = nullptr;
    // A reader of cells into this member, with the converter that the process-wide cache holds
    // for the member's type now.
    std::unique_ptr<IMemberCellReader> (*BindCellReader)() = nullptr;

    // Whether the member itself carries a mark of kind A (given in its owner's registration).
    template <class A>
    bool IsDefined() const {
        auto* marks = Marks();
        return marks && platform::FindAttribute<A>(*marks) != nullptr;
    }

    // The class the member was described on (for inherited members, the class that lists it).
    std::type_index Owner = typeid(void);

    // Sub-table members: replace the member with a fresh collection, or reach the one it holds.
    IBlueprintCollection* (*ResetCollection)(void* object) = nullptr;
    const IBlueprintCollection* (*GetCollection)(const void* object) = nullptr;
    IBlueprintCollection* (*GetMutableCollection)(void* object) = nullptr;

    // Nested-record members (a class held by value, in an optional or in a shared pointer): the
    // record type, storing a record made elsewhere (none clears the member) and giving the
    // address of the record held, or nullptr when the member holds none.
    Type NestedRecordType;
    void* (*StoreNested)(void* object, std::shared_ptr<void> record) = nullptr;
    const void* (*NestedAddress)(const void* object) = nullptr;

private:
    const platform::AttributeList* Marks() const;
};

namespace detail {

template <class T, class M, class D>
class MemberCellReader final : public IMemberCellReader {
public:
    MemberCellReader() : cell_(CellReader<M>::ProcessWide()) {}
    void Read(void* object, std::string_view text) const override {
        M value{};
        cell_.Read(text, value);
        static_cast<T*>(object)->*D::pointer = std::move(value);
    }

private:
    CellReader<M> cell_;
};

[[noreturn]] void ThrowCannotAssign(std::string_view memberType);

template <class M>
class UnassignableMemberCellReader final : public IMemberCellReader {
public:
    void Read(void*, std::string_view) const override { ThrowCannotAssign(platform::QualifiedTypeName<M>()); }
};

template <class M>
struct NestedShape {
    static constexpr bool valid = std::is_class_v<M> && std::is_default_constructible_v<M> && std::is_move_assignable_v<M>;
    using Record = M;
    static void* Store(M& member, std::shared_ptr<void> record) {
        if (!record) {
            member = M{};
            return nullptr;
        }
        member = std::move(*std::static_pointer_cast<M>(record));
        return &member;
    }
    static const void* Address(const M& member) { return &member; }
};

template <class U>
struct NestedShape<std::optional<U>> {
    static constexpr bool valid = std::is_class_v<U> && std::is_move_constructible_v<U>;
    using Record = U;
    static void* Store(std::optional<U>& member, std::shared_ptr<void> record) {
        if (!record) {
            member.reset();
            return nullptr;
        }
        member.emplace(std::move(*std::static_pointer_cast<U>(record)));
        return &*member;
    }
    static const void* Address(const std::optional<U>& member) { return member ? &*member : nullptr; }
};

template <class E>
struct NestedShape<std::shared_ptr<E>> {
    static constexpr bool valid = std::is_class_v<E>;
    using Record = E;
    static void* Store(std::shared_ptr<E>& member, std::shared_ptr<void> record) {
        member = std::static_pointer_cast<E>(record);
        return member.get();
    }
    static const void* Address(const std::shared_ptr<E>& member) { return member.get(); }
};

} // namespace detail

template <class T>
Type TypeOf();

template <class T>
void DescribeMembers(std::vector<MemberInfo>& out) {
    if constexpr (boost::describe::has_describe_members<T>::value) {
        using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
        boost::mp11::mp_for_each<Members>([&](auto d) {
            using D = decltype(d);
            using M = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;
            MemberInfo info;
            info.MemberName = D::name;
            info.MemberType = TypeOf<M>();
            info.Owner = typeid(T);
            info.GetValue = [](const void* object) -> Object { return Box(static_cast<const T*>(object)->*D::pointer); };
            if constexpr (std::is_copy_assignable_v<M> && std::is_default_constructible_v<M>) {
                info.SetValue = [](void* object, Object value) {
                    static_cast<T*>(object)->*D::pointer = Unbox<M>(std::move(value));
                };
                info.BindCellReader = []() -> std::unique_ptr<IMemberCellReader> {
                    return std::make_unique<detail::MemberCellReader<T, M, D>>();
                };
            } else {
                info.SetValue = [](void*, Object) { detail::ThrowCannotAssign(platform::QualifiedTypeName<M>()); };
                info.BindCellReader = []() -> std::unique_ptr<IMemberCellReader> {
                    return std::make_unique<detail::UnassignableMemberCellReader<M>>();
                };
            }
            if constexpr (std::is_base_of_v<IBlueprintCollection, M>) {
                info.ResetCollection = [](void* object) -> IBlueprintCollection* {
                    auto& member = static_cast<T*>(object)->*D::pointer;
                    member = M{};
                    return &member;
                };
                info.GetCollection = [](const void* object) -> const IBlueprintCollection* {
                    return &(static_cast<const T*>(object)->*D::pointer);
                };
                info.GetMutableCollection = [](void* object) -> IBlueprintCollection* {
                    return &(static_cast<T*>(object)->*D::pointer);
                };
            } else if constexpr (detail::NestedShape<M>::valid) {
                using Shape = detail::NestedShape<M>;
                info.NestedRecordType = TypeOf<typename Shape::Record>();
                info.StoreNested = [](void* object, std::shared_ptr<void> record) -> void* {
                    return Shape::Store(static_cast<T*>(object)->*D::pointer, std::move(record));
                };
                info.NestedAddress = [](const void* object) -> const void* {
                    return Shape::Address(static_cast<const T*>(object)->*D::pointer);
                };
            }
            out.push_back(std::move(info));
        });
    }
}

} // namespace blueprint

// The methods that components make callable by name: a component class registers its full type
// name, its direct base and its public methods, so that authored text such as
// "game::Door.Open" can find a component on an object and call one of its methods at run time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/engine/Component.h"

namespace platform::timeline {

// The kind of a method's one parameter, as far as a call from text cares.
enum class ParameterKind { None, Text, Float, Integer, Boolean, Enumeration, Other };

// An enumeration value passed by its number.
struct EnumArgument {
    int32_t value = 0;
    bool operator==(const EnumArgument&) const = default;
};

// An argument of a call by name: nothing, or a value of one of the kinds above.
using MethodArgument = std::variant<std::monostate, std::string, float, int32_t, bool, EnumArgument>;

// Raised when a call by name gets an argument its method can't take.
class MethodArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ComponentMethod {
    std::string name;
    int parameterCount = 0;
    ParameterKind parameterKind = ParameterKind::None;
    std::string parameterTypeName;
    bool returnsVoid = true;
    std::function<void(Component&, const MethodArgument&)> call;

    void Invoke(Component& target, const MethodArgument& argument) const { call(target, argument); }
};

struct ComponentTypeMethods {
    std::type_index type = typeid(void);
    std::string fullName;
    // Null when the class registered no base (or its base registered nothing).
    std::type_index baseType = typeid(void);
    std::vector<ComponentMethod> methods;
};

namespace detail {

template <class P>
constexpr ParameterKind KindOf() {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, std::string>) return ParameterKind::Text;
    else if constexpr (std::is_same_v<T, float>) return ParameterKind::Float;
    else if constexpr (std::is_same_v<T, int32_t>) return ParameterKind::Integer;
    else if constexpr (std::is_same_v<T, bool>) return ParameterKind::Boolean;
    else if constexpr (std::is_enum_v<T>) return ParameterKind::Enumeration;
    else return ParameterKind::Other;
}

template <class P>
std::remove_cvref_t<P> ArgumentAs(const MethodArgument& argument) {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_enum_v<T>) {
        if (auto* e = std::get_if<EnumArgument>(&argument)) return static_cast<T>(e->value);
        if (auto* i = std::get_if<int32_t>(&argument)) return static_cast<T>(*i);
    } else if constexpr (KindOf<P>() != ParameterKind::Other) {
        if (auto* v = std::get_if<T>(&argument)) return *v;
    } else if constexpr (std::is_default_constructible_v<T>) {
        if (std::holds_alternative<std::monostate>(argument)) return T{};
    }
    throw MethodArgumentException("Object of the given argument kind cannot be converted to type '" +
                                  std::string(QualifiedTypeName<T>()) + "'.");
}

} // namespace detail

template <class T>
class ComponentMethodRegistration;

class ComponentMethods {
public:
    static ComponentMethods& Instance();

    // Registers T under its qualified name ("game::Door"); `Base` is T's direct base when that base
    // has methods of its own to offer. Registering again adds to the entry already there.
    template <class T, class Base = void>
    ComponentMethodRegistration<T> Type();

    const ComponentTypeMethods* Find(std::type_index type) const;
    // The entry of the component's own class; null when the class registered nothing.
    const ComponentTypeMethods* Of(const Component& component) const { return Find(typeid(component)); }
    // The full name of the class's direct base; empty when unknown.
    std::string BaseFullName(const ComponentTypeMethods& entry) const;
    // Public methods of the class and then of its bases, in registration order.
    std::vector<const ComponentMethod*> MethodsOf(const Component& component) const;

    void Clear() { types_.clear(); }

private:
    template <class T>
    friend class ComponentMethodRegistration;
    ComponentTypeMethods& Entry(std::type_index type, std::string fullName, std::type_index baseType);

    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeMethods>> types_;
};

template <class T>
class ComponentMethodRegistration {
public:
    explicit ComponentMethodRegistration(ComponentTypeMethods& entry) : entry_(&entry) {}

    template <class R, class C>
        requires std::is_base_of_v<C, T>
    ComponentMethodRegistration& Method(std::string name, R (C::*fn)()) {
        ComponentMethod m{std::move(name), 0, ParameterKind::None, {}, std::is_void_v<R>, {}};
        m.call = [fn](Component& target, const MethodArgument&) { (dynamic_cast<T&>(target).*fn)(); };
        Add(std::move(m));
        return *this;
    }

    template <class R, class C, class P>
        requires std::is_base_of_v<C, T>
    ComponentMethodRegistration& Method(std::string name, R (C::*fn)(P)) {
        ComponentMethod m{std::move(name), 1, detail::KindOf<P>(),
                          std::string(QualifiedTypeName<std::remove_cvref_t<P>>()), std::is_void_v<R>, {}};
        m.call = [fn](Component& target, const MethodArgument& argument) {
            auto value = detail::ArgumentAs<P>(argument);
            (dynamic_cast<T&>(target).*fn)(std::move(value));
        };
        Add(std::move(m));
        return *this;
    }

private:
    // A method registered again under the same name and parameter replaces the earlier entry.
    void Add(ComponentMethod m) {
        for (auto& existing : entry_->methods)
            if (existing.name == m.name && existing.parameterCount == m.parameterCount &&
                existing.parameterTypeName == m.parameterTypeName) {
                existing = std::move(m);
                return;
            }
        entry_->methods.push_back(std::move(m));
    }
    ComponentTypeMethods* entry_;
};

template <class T, class Base>
ComponentMethodRegistration<T> ComponentMethods::Type() {
    static_assert(std::is_base_of_v<Component, T>, "only components offer methods by name");
    std::type_index base = typeid(void);
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base of the class");
        base = typeid(Base);
    }
    return ComponentMethodRegistration<T>(Entry(typeid(T), std::string(QualifiedTypeName<T>()), base));
}

} // namespace platform::timeline

// How a class states what it needs from the container: `using Inject = Deps<A, B>;` beside a
// constructor taking std::shared_ptr<A>, std::shared_ptr<B> (then any extra arguments given to
// Instantiate or a factory); classes built elsewhere (scene components) declare
// `using InjectMethod = Deps<A, B>;` beside `void Construct(std::shared_ptr<A>, std::shared_ptr<B>)`.
// A dependency the container owns may be taken by reference instead: `Deps<ByRef<A>>` with `A&`.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

namespace platform::di {

template <class... Ts>
struct Deps {};

// Resolve-or-null: the argument is an empty pointer when nothing is bound.
template <class T>
struct Optional {};

// A reference to an object the container owns, for a dependency whose lifetime covers the
// taker's (the taker is built by the same container or a child of it): the argument is M&, and
// no ring of owners can form through it.
template <class T>
struct ByRef {};

// Every matching binding, nearest container first, in binding order: std::vector<std::shared_ptr<T>>.
template <class T>
struct All {};

template <class T>
concept HasInject = requires { typename T::Inject; };

template <class T>
concept HasInjectMethod = requires { typename T::InjectMethod; };

// The parameter type that a dependency marker turns into.
template <class M>
struct DepArg {
    using type = std::shared_ptr<M>;
};
template <class M>
struct DepArg<Optional<M>> {
    using type = std::shared_ptr<M>;
};
template <class M>
struct DepArg<ByRef<M>> {
    using type = M&;
};
template <class M>
struct DepArg<All<M>> {
    using type = std::vector<std::shared_ptr<M>>;
};

namespace detail {
template <class T, class D>
struct ConstructibleFromDeps : std::false_type {};
template <class T, class... Ts>
struct ConstructibleFromDeps<T, Deps<Ts...>> : std::is_constructible<T, typename DepArg<Ts>::type...> {};

template <class T>
constexpr bool ConstructibleByContainer() {
    if constexpr (!std::is_class_v<T> || std::is_abstract_v<T>) return false;
    else if constexpr (HasInject<T>) return ConstructibleFromDeps<T, typename T::Inject>::value;
    else return std::is_default_constructible_v<T>;
}
} // namespace detail

// True when the container can build T on its own (no extra arguments).
template <class T>
concept ContainerConstructible = detail::ConstructibleByContainer<T>();

} // namespace platform::di

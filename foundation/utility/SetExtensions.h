// Operations around sets and sequences of object references: adding and removing many items,
// building a hash set from several sequences, some element of a set, dropping immediate repeats,
// limiting each group, and positional access by object identity.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"

namespace foundation {

class SetExtensions {
public:
    template <class S, Enumerable R>
    static void AddRange(S& set, R&& items) {
        for (auto&& e : items) set.insert(e);
    }

    template <class S, Enumerable R>
    static void RemoveRange(S& set, R&& items) {
        for (auto&& e : items) set.erase(e);
    }

    template <Enumerable R, Enumerable... Rs>
    static std::unordered_set<ElementOf<R>> MakeHashSet(R&& first, Rs&&... rest) {
        std::unordered_set<ElementOf<R>> set;
        AddRange(set, first);
        (AddRange(set, rest), ...);
        return set;
    }
    template <class T>
    static std::unordered_set<T> MakeHashSet() {
        return {};
    }

    template <class S>
    static typename S::value_type First(const S& set) {
        if (set.begin() == set.end()) throw InvalidOperationException("No elements.");
        return *set.begin();
    }

    // Drops each element equal to the one just before it in the source; an absent previous
    // element never causes a drop.
    template <Enumerable R>
    static Sequence<ElementOf<R>> IgnoreRepeats(R&& source) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src] { return IgnoreRepeatsImpl(src); });
    }

    // For each group, its first getCountAllowed(first element of the group) elements.
    template <Enumerable R, class F>
    static auto LimitGroups(R&& groups, F getCountAllowed) {
        using G = ElementOf<R>;
        using V = std::ranges::range_value_t<const G>;
        auto src = ToSequence(std::forward<R>(groups));
        return Sequence<V>::FromGenerator([src, getCountAllowed] { return LimitGroupsImpl<V>(src, getCountAllowed); });
    }

    // Over sequences of object references (pointers): the element at `index`, empty when none.
    template <Enumerable R>
    static ElementOf<R> EnumerableElementAt(R&& source, int index) {
        if (index < 0) return ElementOf<R>{};
        int i = 0;
        for (auto&& e : source)
            if (i++ == index) return e;
        return ElementOf<R>{};
    }

    // The position of the first element that is the very same object as `obj` (not merely equal).
    template <Enumerable R, class O>
    static int EnumerableIndexOf(R&& source, const O& obj) {
        const void* target = Address(obj);
        int i = 0;
        for (auto&& e : source) {
            if (Address(e) == target) return i;
            ++i;
        }
        return -1;
    }

private:
    template <class P>
    static const void* Address(const P& p) {
        if constexpr (std::is_pointer_v<P>) return static_cast<const void*>(p);
        else if constexpr (std::is_null_pointer_v<P>) return nullptr;
        else return static_cast<const void*>(p.get());
    }

    template <class T>
    static Generator<T> IgnoreRepeatsImpl(Sequence<T> src) {
        std::optional<T> previous;
        for (const T& e : src) {
            bool drop = previous && !IsAbsent(*previous) && *previous == e;
            if (!drop) co_yield e;
            previous = e;
        }
    }

    template <class V, class G, class F>
    static Generator<V> LimitGroupsImpl(Sequence<G> groups, F getCountAllowed) {
        for (const G& group : groups) {
            auto it = std::ranges::begin(group);
            if (it == std::ranges::end(group)) throw InvalidOperationException("Sequence contains no elements");
            int allowed = getCountAllowed(*it);
            for (int n = 0; n < allowed && it != std::ranges::end(group); ++n, ++it) co_yield *it;
        }
    }
};

} // namespace foundation

// Lazy sequence helpers: the leading run of equal keys, an ascending-order test, pairs of each
// element with the one before it, depth-first tree walks, and argument lists as sequences.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"

namespace foundation {

template <class T>
struct PrevCurrent {
    T Prev{};
    T Current{};
    friend bool operator==(const PrevCurrent&, const PrevCurrent&) = default;
};

template <class T>
struct NodeLevel {
    T Node{};
    int Level = 0;
    friend bool operator==(const NodeLevel&, const NodeLevel&) = default;
};

class ListUtil {
public:
    // The longest leading run whose keys compare equal to the first element's key; reads nothing
    // past the element that ends the run.
    template <Enumerable R, class F>
    static Sequence<ElementOf<R>> TakeSame(R&& list, F testSame) {
        auto src = ToSequence(std::forward<R>(list));
        return Sequence<ElementOf<R>>::FromGenerator([src, testSame] { return TakeSameImpl(src, testSame); });
    }

    // False as soon as an element compares greater than the value before it. The value before the
    // first element is the default value, so for plain numbers a first element above 0 gives false.
    template <Enumerable R>
    static bool IsSortedAscending(R&& list) {
        using T = ElementOf<R>;
        T before{};
        for (auto&& e : list) {
            if (!IsAbsent(before)) {
                if (IsAbsent(e)) throw NullReferenceException();
                if (CompareValues(e, before) > 0) return false;
            }
            before = e;
        }
        return true;
    }

    template <Enumerable R>
    static Sequence<PrevCurrent<ElementOf<R>>> GetPrevAndCurrentPairs(R&& list) {
        auto src = ToSequence(std::forward<R>(list));
        return Sequence<PrevCurrent<ElementOf<R>>>::FromGenerator([src] { return PrevCurrentImpl(src); });
    }

    // Depth-first preorder with depths (root 0). getChildren(node) gives a sequence of nodes, or
    // an absent value for none; it is called only when the iteration moves past the node.
    template <class T, class F>
    static Sequence<NodeLevel<T>> DepthFirstTraversal(const T& root, F getChildren) {
        return Sequence<NodeLevel<T>>::FromGenerator([root, getChildren] { return DepthFirstImpl(root, getChildren); });
    }

    template <class T>
    static Sequence<T> List(std::initializer_list<T> list) {
        return List(std::vector<T>(list));
    }
    template <class T>
    static Sequence<T> List(std::vector<T> list) {
        return ToSequence(std::move(list));
    }

    template <class T>
    static Sequence<T> NonNull(std::initializer_list<T> list) {
        return NonNull(std::vector<T>(list));
    }
    template <class T>
    static Sequence<T> NonNull(std::vector<T> list) {
        auto held = std::make_shared<const std::vector<T>>(std::move(list));
        return Sequence<T>::FromGenerator([held] { return NonNullImpl(held); });
    }

private:
    template <class T, class F>
    static Generator<T> TakeSameImpl(Sequence<T> src, F testSame) {
        bool first = true;
        using K = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
        std::optional<K> firstKey;
        for (const T& e : src) {
            K key = testSame(e);
            if (first) {
                first = false;
                firstKey.emplace(std::move(key));
                co_yield e;
                continue;
            }
            if (IsAbsent(*firstKey)) co_return;
            if (CompareValues(*firstKey, key) != 0) co_return;
            co_yield e;
        }
    }

    template <class T>
    static Generator<PrevCurrent<T>> PrevCurrentImpl(Sequence<T> src) {
        T before{};
        for (const T& e : src) {
            PrevCurrent<T> pair{before, e};
            co_yield std::move(pair);
            before = e;
        }
    }

    template <class T, class F>
    static Generator<NodeLevel<T>> DepthFirstImpl(T root, F getChildren) {
        std::vector<NodeLevel<T>> pending{NodeLevel<T>{root, 0}};
        while (!pending.empty()) {
            NodeLevel<T> top = pending.back();
            pending.pop_back();
            co_yield top;
            auto children = getChildren(top.Node);
            if (IsAbsent(children)) continue;
            std::vector<T> nodes;
            if constexpr (HasPointee<decltype(children)>) {
                for (auto&& c : *children) nodes.push_back(c);
            } else {
                for (auto&& c : children) nodes.push_back(c);
            }
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) pending.push_back(NodeLevel<T>{*it, top.Level + 1});
        }
    }

    template <class T>
    static Generator<T> NonNullImpl(std::shared_ptr<const std::vector<T>> list) {
        for (const T& e : *list)
            if (!IsAbsent(e)) co_yield e;
    }
};

} // namespace foundation

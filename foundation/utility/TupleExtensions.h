// Sequence operations over sequences of pairs whose functions take the pair's two items as two
// arguments (first item, second item), so callers never unpack pairs themselves.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/utility/EnumerableExtension.h"
#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Grouping.h"
#include "foundation/utility/OrderedSequence.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"
#include "foundation/utility/Tuples.h"

namespace foundation {

// Runs a two-argument callback over every pair-like element, reading its Item1 and Item2. Queries
// with a single result, and the dictionary and unzip builders, walk the source during the call.
// Where, Select, SelectMany and GroupBy instead capture the source and callback by value and leave
// the work to private coroutines. Ordering, splitting and the ForEach forms reuse one-argument
// helpers through Adapt. The last, single and extreme queries share private searches that return
// or hold an optional, so "nothing found" stays distinct from a default value until the public
// method decides between throwing and a default pair.
class TupleExtensions {
    template <class R>
    using P = ElementOf<R>;

    // The closure owns a copy of f and is not mutable, so f must be callable as const. A callback
    // with a non-const call operator works in First or Any but does not compile through here.
    template <class F>
    static auto Adapt(F f) {
        return [f](const auto& pair) { return f(pair.Item1, pair.Item2); };
    }
    // The noreturn mark lets First end on this call without a return statement after its loop.
    [[noreturn]] static void NoMatch() { throw InvalidOperationException("Sequence contains no matching element"); }
    [[noreturn]] static void MoreThanOne() {
        throw InvalidOperationException("Sequence contains more than one matching element");
    }

public:
    // Returns the pair by value, so the result stays usable after a temporary source is gone.
    // Pairs after the match are not read.
    template <Enumerable R, class F>
    static P<R> First(R&& tuples, F predicate) {
        for (auto&& p : tuples)
            if (predicate(p.Item1, p.Item2)) return p;
        NoMatch();
    }

    template <Enumerable R, class F>
    static P<R> FirstOrDefault(R&& tuples, F predicate) {
        for (auto&& p : tuples)
            if (predicate(p.Item1, p.Item2)) return p;
        // Both items are value-initialised, so a pair of ints comes back as (0, 0), which a caller
        // cannot tell from a real match holding those values.
        return P<R>{};
    }

    template <Enumerable R, class F>
    static P<R> Last(R&& tuples, F predicate) {
        // A forward walk cannot know that a match is the last one, so the predicate runs on the
        // whole sequence.
        auto found = FindLast(tuples, predicate);
        if (!found) NoMatch();
        return *found;
    }

    template <Enumerable R, class F>
    static P<R> LastOrDefault(R&& tuples, F predicate) {
        return FindLast(tuples, predicate).value_or(P<R>{});
    }

    template <Enumerable R, class F>
    static P<R> Single(R&& tuples, F predicate) {
        auto found = FindSingle(tuples, predicate);
        if (!found) NoMatch();
        return *found;
    }

    // The default covers only the case of no match; two matches still throw from FindSingle.
    template <Enumerable R, class F>
    static P<R> SingleOrDefault(R&& tuples, F predicate) {
        return FindSingle(tuples, predicate).value_or(P<R>{});
    }

    template <Enumerable R, class F>
    static Sequence<P<R>> Where(R&& tuples, F predicate) {
        auto src = ToSequence(std::forward<R>(tuples));
        return Sequence<P<R>>::FromGenerator([src, predicate] { return WhereImpl(src, predicate); });
    }

    // Out drops references and const from the selector's result, so a selector returning a
    // reference to an item yields values of the plain type.
    template <Enumerable R, class F>
    static auto Select(R&& tuples, F selector) {
        using Out = std::remove_cvref_t<decltype(selector(std::declval<P<R>>().Item1, std::declval<P<R>>().Item2))>;
        auto src = ToSequence(std::forward<R>(tuples));
        return Sequence<Out>::FromGenerator([src, selector] { return SelectImpl<Out>(src, selector); });
    }

    template <Enumerable R, class F>
    static auto SelectMany(R&& tuples, F selector) {
        using Inner = std::remove_cvref_t<decltype(selector(std::declval<P<R>>().Item1, std::declval<P<R>>().Item2))>;
        using Out = ElementOf<Inner>;
        auto src = ToSequence(std::forward<R>(tuples));
        return Sequence<Out>::FromGenerator([src, selector] { return SelectManyImpl<Out>(src, selector); });
    }

    // Groups in the order their keys first appear, each with its pairs in sequence order.
    template <Enumerable R, class F>
    static auto GroupBy(R&& tuples, F keySelector) {
        using K = std::remove_cvref_t<decltype(keySelector(std::declval<P<R>>().Item1, std::declval<P<R>>().Item2))>;
        using G = Grouping<K, P<R>>;
        auto src = ToSequence(std::forward<R>(tuples));
        // Only the key type is given explicitly, because it comes from the selector; the pair type
        // is deduced from src.
        return Sequence<G>::FromGenerator([src, keySelector] { return GroupByImpl<K>(src, keySelector); });
    }

    // Stable ascending order by key; ThenBy may refine it.
    template <Enumerable R, class F>
    static OrderedSequence<P<R>> OrderBy(R&& tuples, F keySelector) {
        return OrderedSequence<P<R>>::By(ToSequence(std::forward<R>(tuples)), Adapt(keySelector));
    }

    // Folds from the left and returns the seed for an empty sequence. With seed 10, pairs (1, 2)
    // and (3, 4) and a func adding the product, seed becomes 12, then 24. Each result is converted
    // to S, so an int seed truncates fractional sums at every step.
    template <Enumerable R, class S, class F>
    static S Aggregate(R&& tuples, S seed, F func) {
        for (auto&& p : tuples) seed = func(seed, p.Item1, p.Item2);
        return seed;
    }

    template <Enumerable R, class F>
    static auto Min(R&& tuples, F selector) {
        return Extreme<false>(tuples, selector);
    }

    template <Enumerable R, class F>
    static auto Max(R&& tuples, F selector) {
        return Extreme<true>(tuples, selector);
    }

    template <Enumerable R, class F>
    static bool Any(R&& tuples, F predicate) {
        for (auto&& p : tuples)
            if (predicate(p.Item1, p.Item2)) return true;
        return false;
    }

    // True for an empty sequence, where Any is false; stops at the first pair that fails.
    template <Enumerable R, class F>
    static bool All(R&& tuples, F predicate) {
        for (auto&& p : tuples)
            if (!predicate(p.Item1, p.Item2)) return false;
        return true;
    }

    template <Enumerable R, class F>
    static void ForEach(R&& tuples, F action) {
        EnumerableExtension::ForEach(std::forward<R>(tuples), Adapt(action));
    }

    template <Enumerable R, class F>
    static void SafeForEach(R&& tuples, F action) {
        EnumerableExtension::SafeForEach(std::forward<R>(tuples), Adapt(action));
    }

    template <Enumerable R>
    static auto ToDictionary(R&& tuples) {
        using K = decltype(std::declval<P<R>>().Item1);
        using V = decltype(std::declval<P<R>>().Item2);
        // The map does not keep the order of the sequence.
        std::unordered_map<K, V> out;
        for (auto&& p : tuples) {
            if (IsAbsent(p.Item1)) throw ArgumentNullException("key");
            // try_emplace leaves an existing entry alone and reports false, so a repeated key is
            // caught by one lookup. Pairs (1, a), (1, b) throw at the second, and the partly
            // filled map is discarded.
            if (!out.try_emplace(p.Item1, p.Item2).second)
                throw ArgumentException("An item with the same key has already been added. Key: " + ToText(p.Item1),
                                        "key");
        }
        return out;
    }

    template <Enumerable R>
    static auto Unzip(R&& tuples) {
        using K = decltype(std::declval<P<R>>().Item1);
        using V = decltype(std::declval<P<R>>().Item2);
        Pair<std::vector<K>, std::vector<V>> out;
        for (auto&& p : tuples) {
            // Both vectors grow once per pair, so index i in each belongs to the same pair: (1,
            // a), (2, b) gives [1, 2] and [a, b].
            out.Item1.push_back(p.Item1);
            out.Item2.push_back(p.Item2);
        }
        return out;
    }

    template <Enumerable R, class F>
    static Pair<std::vector<P<R>>, std::vector<P<R>>> Split(R&& tuples, F predicate) {
        return EnumerableExtension::Split(std::forward<R>(tuples), Adapt(predicate));
    }

private:
    template <class R, class F>
    static std::optional<P<R>> FindLast(R& tuples, F& predicate) {
        std::optional<P<R>> found;
        for (auto&& p : tuples)
            if (predicate(p.Item1, p.Item2)) found = p;
        return found;
    }

    template <class R, class F>
    static std::optional<P<R>> FindSingle(R& tuples, F& predicate) {
        std::optional<P<R>> found;
        for (auto&& p : tuples) {
            if (!predicate(p.Item1, p.Item2)) continue;
            // Throws at the second match without reading further. Two equal pairs count as two
            // matches.
            if (found) MoreThanOne();
            found = p;
        }
        return found;
    }

    // Absent selected values are skipped where the result can be absent; a plain result of an
    // empty sequence fails.
    template <bool Largest, class R, class F>
    static auto Extreme(R& tuples, F& selector) {
        using Out = std::remove_cvref_t<decltype(selector(std::declval<P<R>>().Item1, std::declval<P<R>>().Item2))>;
        // Starting empty rather than from zero keeps negative values right: the maximum of -5 and
        // -3 is -3.
        std::optional<Out> best;
        for (auto&& p : tuples) {
            Out v = selector(p.Item1, p.Item2);
            if (IsAbsent(v)) continue;
            // The comparison is strict, so among equal values the first one selected stays.
            if (!best || (Largest ? CompareValues(v, *best) > 0 : CompareValues(v, *best) < 0)) best = v;
        }
        if (best) return *best;
        // Reached also when every selected value was absent. The choice is made at compile time
        // from the selector's result type.
        if constexpr (Nullable<Out>) return Out{};
        else throw InvalidOperationException("Sequence contains no elements");
    }

    // Parameters are taken by value so that the coroutine frame holds its own source and
    // predicate; references could outlive what they point to while the coroutine is suspended.
    template <class T, class F>
    static Generator<T> WhereImpl(Sequence<T> src, F predicate) {
        for (const T& p : src)
            if (predicate(p.Item1, p.Item2)) co_yield p;
    }

    template <class Out, class T, class F>
    static Generator<Out> SelectImpl(Sequence<T> src, F selector) {
        for (const T& p : src) {
            Out r = selector(p.Item1, p.Item2);
            co_yield std::move(r);
        }
    }

    template <class Out, class T, class F>
    static Generator<Out> SelectManyImpl(Sequence<T> src, F selector) {
        for (const T& p : src) {
            // The inner sequence lives in the coroutine frame, so its elements remain valid across
            // the yields below.
            auto inner = selector(p.Item1, p.Item2);
            for (auto&& x : inner) co_yield x;
        }
    }

    template <class K, class T, class F>
    static Generator<Grouping<K, T>> GroupByImpl(Sequence<T> src, F keySelector) {
        // The whole source is read before the first group is yielded, since the last pair may
        // still belong to it. Keys (1, 2, 1) give group 1 with two pairs, then group 2 with one.
        std::vector<Grouping<K, T>> groups;
        for (const T& p : src) {
            K key = keySelector(p.Item1, p.Item2);
            // A linear search needs only == on the key, not a hash or an order, but its cost grows
            // with pairs times distinct keys.
            auto it = std::find_if(groups.begin(), groups.end(), [&key](const auto& g) { return g.Key == key; });
            if (it == groups.end()) groups.push_back(Grouping<K, T>{key, {p}});
            else it->Elements.push_back(p);
        }
        for (auto& g : groups) co_yield std::move(g);
    }
};

} // namespace foundation

// Small generic operations on lists (std::vector), sequences, sets and dictionaries, in extension
// form: the collection worked on is the first argument.
//
// Names that promise another result than they give, kept as callers know them:
// `MinIndex(list)` returns the smallest element itself, not its position.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "foundation/utility/Comparer.h"
#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"
#include "foundation/utility/Tuples.h"

namespace foundation {

namespace detail {

// Accepts either an IComparer object or a callable, and needs a three-way answer: negative when
// `a` comes first. A callable that returns a bool less-than gives 0 or 1, so MinIndex would keep
// position 0.
template <class Cmp, class T>
int InvokeCompare(const Cmp& comparer, const T& a, const T& b) {
    if constexpr (std::is_base_of_v<IComparer<T>, Cmp>) return comparer.Compare(a, b);
    else return static_cast<int>(comparer(a, b));
}

// The element of best score; the best starts as the default element with the given start score,
// and any element after an absent best is taken.
template <class Score, bool Higher, Enumerable R, class F>
ElementOf<R> BestByScore(R&& items, F score, Score start) {
    // For a type whose default is absent, such as a pointer, the first element is taken whatever
    // its score.
    ElementOf<R> best{};
    Score bestScore = start;
    for (auto&& e : items) {
        Score s = static_cast<Score>(score(e));
        // Strict comparison, so of equal scores the earliest wins: the lowest of 3, 1, 1 is the
        // second element. An element that only equals the start score does not replace a present
        // best.
        bool better = Higher ? s > bestScore : s < bestScore;
        if (better || IsAbsent(best)) {
            best = e;
            bestScore = s;
        }
    }
    return best;
}

// A float score stays float and everything else, integers included, is compared as double.
template <class F, class T>
using ScoreType = std::conditional_t<std::is_same_v<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>, float>,
                                     float, double>;

template <class T, class Container>
T& ListAt(Container& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) ThrowListIndexOutOfRange();
    return list[static_cast<size_t>(index)];
}

} // namespace detail

class ListExtensions {
public:
    template <class S, class V>
    static void AddNonNull(S& set, const V& value) {
        if (!IsAbsent(value)) set.insert(value);
    }

    // An absent key is skipped silently while a repeated one throws; try_emplace leaves the stored
    // value as it was in that case.
    template <class D, class K, class V>
    static void AddNonNullKey(D& dictionary, const K& key, const V& value) {
        if (IsAbsent(key)) return;
        if (!dictionary.try_emplace(key, value).second)
            throw ArgumentException("An item with the same key has already been added. Key: " + ToText(key), "key");
    }

    // Looks up with find, so a missing key is not inserted as operator[] would do. A missing key
    // and a stored default value look the same to the caller.
    template <class D, class K>
    static typename D::mapped_type GetOrDefault(const D& dictionary, const K& key) {
        if (IsAbsent(key)) return typename D::mapped_type{};
        auto it = dictionary.find(key);
        return it == dictionary.end() ? typename D::mapped_type{} : it->second;
    }

    template <Enumerable R, class P>
    static Pair<std::vector<ElementOf<R>>, std::vector<ElementOf<R>>> SplitOnPredicate(R&& source, P predicate) {
        Pair<std::vector<ElementOf<R>>, std::vector<ElementOf<R>>> out;
        // The predicate runs once per element and both halves keep the source order: 1, 2, 3, 4
        // split on even gives {2, 4} and {1, 3}.
        for (auto&& e : source) (predicate(e) ? out.Item1 : out.Item2).push_back(e);
        return out;
    }

    template <Enumerable R>
    static Sequence<ElementOf<R>> EveryNthElement(R&& source, int n) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src, n] { return EveryNthImpl(src, n); });
    }

    template <Enumerable R>
    static Sequence<std::type_index> Types(R&& source) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<std::type_index>::FromGenerator([src] { return TypesImpl(src); });
    }

    template <class L>
    static auto GetAtIndexOrDefault(const L& list, int index) {
        using T = std::ranges::range_value_t<L>;
        if (index < 0 || static_cast<size_t>(index) >= std::ranges::size(list)) return T{};
        return T(list[index]);
    }

    template <Enumerable R, class P>
    static int IndexOf(R&& source, P predicate) {
        int i = 0;
        for (auto&& e : source) {
            if (predicate(e)) return i;
            ++i;
        }
        return -1;
    }

    template <Enumerable R>
    static Pair<bool, ElementOf<R>> AllSame(R&& source) {
        using T = ElementOf<R>;
        auto check = [](const std::vector<T>& items) -> Pair<bool, T> {
            // An empty list answers false, not true, as there is no common value to return.
            if (items.empty()) return {false, T{}};
            const T& reference = items.front();
            for (const T& e : items)
                if (!(e == reference)) return {false, T{}};
            return {true, reference};
        };
        // A vector is checked in place; anything else is copied first, because `reference` must
        // stay valid while later elements are read.
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, std::vector<T>>) return check(source);
        else return check(ToVector(source));
    }

    // Elements are references to objects with a Clone() operation, or values with one.
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        for (const T& e : list) {
            if constexpr (HasPointee<T>) {
                // A null element fails the whole call; it is not carried over as null.
                if (IsAbsent(e)) throw NullReferenceException();
                auto copy = e->Clone();
                if constexpr (std::is_convertible_v<decltype(copy), T>) {
                    out.push_back(copy);
                } else {
                    auto cast = std::dynamic_pointer_cast<typename T::element_type>(copy);
                    // A null `copy` also casts to null, so only a non-null one of the wrong type
                    // counts as a failed cast.
                    if (!cast && copy) throw InvalidCastException();
                    out.push_back(cast);
                }
            } else {
                out.push_back(static_cast<T>(e.Clone()));
            }
        }
        return out;
    }

    template <Enumerable R>
    static Sequence<ElementOf<R>> EnsureMinLength(R&& source, int len) {
        static_assert(!Nullable<ElementOf<R>>, "EnsureMinLength takes plain value types only");
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src, len] { return EnsureMinLengthImpl(src, len); });
    }

    template <Enumerable R>
    static int Count(R&& source) {
        // Sized ranges answer without iterating; others are walked from start to end, which runs a
        // lazy sequence in full.
        if constexpr (std::ranges::sized_range<std::remove_cvref_t<R>>) {
            return static_cast<int>(std::ranges::size(source));
        } else {
            int n = 0;
            for (auto it = std::ranges::begin(source); it != std::ranges::end(source); ++it) ++n;
            return n;
        }
    }

    template <class T, class P>
    static int FirstIndex(const std::vector<T>& list, P predicate) {
        return IndexOf(list, predicate);
    }

    template <class T, class M>
    static T GetOrAdd(std::vector<T>& list, M match) {
        return GetOrAdd(list, match, [] { return T{}; });
    }

    template <class T, class M, class C>
    static T GetOrAdd(std::vector<T>& list, M match, C create) {
        T found{};
        for (const T& e : list) {
            if (match(e)) {
                found = e;
                break;
            }
        }
        // Only an absent result leads to an append. A type that cannot be absent returns here even
        // without a match, giving T{} and leaving the list unchanged; for a nullable type a
        // matching element that is itself null counts as not found.
        if (!Nullable<T> || !IsAbsent(found)) return found;
        list.push_back(create());
        return list.back();
    }

    // `generator` is a uniform random bit generator owned by the caller.
    template <class T, class G>
    static T Random(const std::vector<T>& list, G& generator) {
        // Stays 0 for an empty list so that ListAt throws the index error; the distribution must
        // not be built then, as its range 0 to -1 is invalid.
        int position = 0;
        if (!list.empty())
            position = std::uniform_int_distribution<int>(0, static_cast<int>(list.size()) - 1)(generator);
        return detail::ListAt<const T>(list, position);
    }

    template <class T, class F>
    static T MinObj(const std::vector<T>& list, F score) {
        // Scores are compared as 32-bit floats, so large integers can tie: 16777216 and 16777217
        // become equal and the earlier element wins.
        return detail::BestByScore<float, false>(list, score, std::numeric_limits<float>::max());
    }

    // Scores of 32-bit floats start from the lowest float, any other score from the lowest double.
    template <class T, class F>
    static T MaxObj(const std::vector<T>& list, F score) {
        using S = detail::ScoreType<F, T>;
        // Uses lowest() and not min(), which for floating types is the smallest positive normal
        // value and would shut out zero and negative scores.
        return detail::BestByScore<S, true>(list, score, std::numeric_limits<S>::lowest());
    }

    // The smallest element (not its position).
    template <class T>
    static T MinIndex(const std::vector<T>& list) {
        if (list.empty()) return T{};
        // A pointer into the list avoids copying each candidate; the strict test keeps the first
        // of equal elements.
        const T* smallest = &list.front();
        for (size_t i = 1; i < list.size(); ++i)
            if (CompareValues(list[i], *smallest) < 0) smallest = &list[i];
        return *smallest;
    }

    // The position of the smallest element under `comparer`; -1 for an empty list.
    template <class T, class Cmp>
    static int MinIndex(const std::vector<T>& list, const Cmp& comparer) {
        if (list.empty()) return -1;
        int result = 0;
        for (size_t i = 1; i < list.size(); ++i)
            if (detail::InvokeCompare(comparer, list[i], list[static_cast<size_t>(result)]) < 0)
                result = static_cast<int>(i);
        return result;
    }

    template <class L, class H>
    static void ForEachIndex(L&& list, H handler) {
        int i = 0;
        for (auto&& e : list) handler(e, i++);
    }

    template <class L, class A>
    static void ForEach(L&& list, A action) {
        // `action` may change an element it takes by reference but must not add or remove any, as
        // that can invalidate the loop's iterators.
        for (auto&& e : list) action(e);
    }

    template <class T, class E>
    static bool AddOnce(std::vector<T>& list, const E& entry) {
        if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
        list.push_back(entry);
        return true;
    }

    template <class T, class M>
    static bool RemoveFirst(std::vector<T>& list, M matcher) {
        int i = FirstIndex(list, matcher);
        if (i < 0) return false;
        list.erase(list.begin() + i);
        return true;
    }

    template <class T, class M>
    static void AddOrReplace(std::vector<T>& list, const T& item, M matcher) {
        int i = FirstIndex(list, matcher);
        if (i < 0) list.push_back(item);
        else list[static_cast<size_t>(i)] = item;
    }

    template <Enumerable L, Enumerable R, class A>
    static void ZipApply(L&& left, R&& right, A action) {
        // Runs at once, unlike IterTools::Zip. The left side is advanced first, so when the right
        // ends sooner one more left element has been read.
        auto l = ToSequence(std::forward<L>(left)).GetEnumerator();
        auto r = ToSequence(std::forward<R>(right)).GetEnumerator();
        while (l.MoveNext() && r.MoveNext()) action(l.Current(), r.Current());
    }

    // The first element whose run-time type is TDerived or derives from it, as a reference to
    // TDerived (a shared pointer over shared pointers, a raw pointer over raw pointers).
    template <class TDerived, class TBase>
    static auto FirstOfTypeOrDefault(const std::vector<TBase>& list) {
        if constexpr (std::is_pointer_v<TBase>) {
            for (TBase e : list)
                if (auto d = dynamic_cast<TDerived*>(e)) return d;
            // The cast gives this return the same type as the one above, which auto deduction
            // requires. Null elements are passed over, as dynamic_cast of null gives null.
            return static_cast<TDerived*>(nullptr);
        } else {
            for (const TBase& e : list)
                if (auto d = std::dynamic_pointer_cast<TDerived>(e)) return d;
            return std::shared_ptr<TDerived>();
        }
    }

    template <class T>
    static T Median(const std::vector<T>& list, bool sorted = false) {
        if (list.empty()) return T{};
        // For an even count this is the upper of the two middle elements: {1, 2, 3, 4} gives
        // position 2, the value 3. No averaging is done.
        size_t middle = list.size() / 2;
        if (sorted) return list[middle];
        // A per-thread scratch buffer, reused across calls so a median allocates only when it grows.
        thread_local std::vector<T> scratch;
        scratch.assign(list.begin(), list.end());
        std::sort(scratch.begin(), scratch.end(), [](const T& a, const T& b) { return CompareValues(a, b) < 0; });
        // Copied out before the clear, which destroys the elements but keeps the buffer's capacity
        // for the next call.
        T result = scratch[middle];
        scratch.clear();
        return result;
    }

    template <Enumerable R>
    static Sequence<int> NullIndices(R&& source) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<int>::FromGenerator([src] { return NullIndicesImpl(src); });
    }

private:
    template <class T>
    static Generator<T> EveryNthImpl(Sequence<T> src, int n) {
        // Widened before negation, since the negative of the lowest int does not fit an int. The
        // sign of `n` has no effect.
        long long step = n < 0 ? -static_cast<long long>(n) : n;
        long long i = 0;
        for (const T& e : src) {
            // Step 0 is split off to avoid a modulo by zero and gives the first element only; step
            // 3 gives positions 0, 3, 6.
            if (step == 0 ? i == 0 : i % step == 0) co_yield e;
            ++i;
        }
    }

    template <class T>
    static Generator<std::type_index> TypesImpl(Sequence<T> src) {
        for (const T& e : src) {
            if constexpr (HasPointee<T>) {
                if (IsAbsent(e)) throw NullReferenceException();
                // For a polymorphic class, typeid of the pointee gives the run-time type, so a
                // derived object is reported as its own class.
                std::type_index type(typeid(*e));
                co_yield type;
            } else {
                std::type_index type(typeid(e));
                co_yield type;
            }
        }
    }

    template <class T>
    static Generator<T> EnsureMinLengthImpl(Sequence<T> src, int len) {
        long long count = 0;
        for (const T& e : src) {
            ++count;
            co_yield e;
        }
        // `count` is how many elements the source gave, so 3 elements with `len` 5 get two fillers
        // and a longer source passes unshortened.
        for (; count < len; ++count) {
            T filler{};
            co_yield std::move(filler);
        }
    }

    template <class T>
    static Generator<int> NullIndicesImpl(Sequence<T> src) {
        int i = 0;
        for (const T& e : src) {
            // `i` counts every element, so null, x, null gives 0 and 2.
            if (IsAbsent(e)) co_yield i;
            ++i;
        }
    }
};

} // namespace foundation

// General operations on sequences: for-each, shuffling, random sampling and choice (plain and
// weighted), numbering, cycling, repetition, splitting, taking the last elements, and a single
// item or a tuple as a sequence. Random draws go through platform::Random and platform::Guid.
#pragma once

#include <algorithm>
#include <any>
#include <concepts>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "foundation/utility/Exceptions.h"
#include "foundation/utility/IterTools.h"
#include "foundation/utility/ListExtensions.h"
#include "foundation/utility/ReadOnlyList.h"
#include "foundation/utility/Sequence.h"
#include "foundation/utility/Tuples.h"
#include "platform/core/Random.h"

namespace foundation {

template <class T>
inline constexpr bool IsStdTupleV = false;
template <class... Ts>
inline constexpr bool IsStdTupleV<std::tuple<Ts...>> = true;

class EnumerableExtension {
public:
    template <Enumerable R, class A>
    static void ForEach(R&& source, A action) {
        for (auto&& e : source) action(e);
    }

    // Copies the sequence first, so the action may change the collection it came from.
    template <Enumerable R, class A>
    static void SafeForEach(R&& source, A action) {
        auto copy = ToVector(source);
        ListExtensions::ForEach(copy, action);
    }

    // A fresh random order at every iteration.
    template <Enumerable R>
    static Sequence<ElementOf<R>> Shuffle(R&& source) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src] { return ShuffleImpl(src, -1); });
    }

    template <Enumerable R>
    static Sequence<ElementOf<R>> Sample(R&& source, int count) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src, count] { return ShuffleImpl(src, count < 0 ? 0 : count); });
    }

    template <Enumerable R>
    static ElementOf<R> Choice(R&& source) {
        auto e = Shuffle(std::forward<R>(source)).GetEnumerator();
        if (!e.MoveNext()) throw InvalidOperationException("Sequence contains no elements");
        return e.Current();
    }

    // Weighted pick: the first element i with r < w(0) + ... + w(i), r drawn from [0, total).
    // Integer weights draw an integer, floating weights a float.
    template <Enumerable R, Enumerable W>
        requires std::is_arithmetic_v<ElementOf<W>>
    static ElementOf<R> Choice(R&& source, W&& weights) {
        if constexpr (std::ranges::sized_range<std::remove_cvref_t<W>>) {
            return WeightedChoice(std::forward<R>(source), weights);
        } else {
            std::vector<ElementOf<W>> copy = ToVector(weights);
            return WeightedChoice(std::forward<R>(source), copy);
        }
    }

    // Pairs (index, element); the counter belongs to the result, so a second pass goes on counting.
    template <Enumerable R>
    static Sequence<Pair<int, ElementOf<R>>> Enumerate(R&& source, int start = 0) {
        auto src = ToSequence(std::forward<R>(source));
        auto counter = std::make_shared<int>(start);
        return Sequence<Pair<int, ElementOf<R>>>::FromGenerator([src, counter] { return EnumerateImpl(src, counter); });
    }

    template <class T>
        requires(!IsStdTupleV<T>)
    static Sequence<T> ToEnumerable(const T& item) {
        return Repeat(item, 1);
    }

    // The tuple's items in order, each as an untyped value.
    template <class Tuple>
        requires IsStdTupleV<Tuple>
    static Sequence<std::any> ToEnumerable(const Tuple& tuple) {
        auto items = std::make_shared<const std::vector<std::any>>(std::apply(
            [](const auto&... item) { return std::vector<std::any>{std::any(item)...}; }, tuple));
        return Sequence<std::any>::FromGenerator([items] { return AnyItemsImpl(items); });
    }

    // The tuple's items, each as a T; an item of another type fails when it is reached.
    template <class T, class Tuple>
        requires IsStdTupleV<Tuple>
    static Sequence<T> ToEnumerable(const Tuple& tuple) {
        auto untyped = ToEnumerable(tuple);
        return Sequence<T>::FromGenerator([untyped] { return CastItemsImpl<T>(untyped); });
    }

    template <class T>
    static Sequence<T> Repeat(const T& item, int count) {
        return Sequence<T>::FromGenerator([item, count] { return RepeatImpl(item, count); });
    }

    // Endless repetition of the source's elements; the source is read once per pass.
    template <Enumerable R>
    static Sequence<ElementOf<R>> Cycle(R&& source) {
        auto src = ToSequence(std::forward<R>(source));
        return Sequence<ElementOf<R>>::FromGenerator([src] { return CycleImpl(src); });
    }

    template <Enumerable R, class P>
    static Pair<std::vector<ElementOf<R>>, std::vector<ElementOf<R>>> Split(R&& source, P predicate) {
        return ListExtensions::SplitOnPredicate(std::forward<R>(source), predicate);
    }

    // The number to skip is fixed at the call, from the length the collection has then.
    template <Enumerable R>
    static Sequence<ElementOf<R>> TakeLast(R&& source, int count) {
        using T = ElementOf<R>;
        Sequence<T> items;
        int length;
        if constexpr (std::ranges::sized_range<std::remove_cvref_t<R>>) {
            length = ListExtensions::Count(source);
            items = ToSequence(std::forward<R>(source));
        } else {
            auto copy = ToVector(source);
            length = static_cast<int>(copy.size());
            items = ToSequence(std::move(copy));
        }
        long long skip = static_cast<long long>(length) - count;
        return Sequence<T>::FromGenerator([items, skip] { return SkipImpl(items, skip); });
    }

    template <Enumerable R>
    static ReadOnlyList<ElementOf<R>> ToReadOnlyCollection(R&& source) {
        return ReadOnlyList<ElementOf<R>>::Owning(ToVector(source));
    }

private:
    template <class R, class W>
    static ElementOf<R> WeightedChoice(R&& source, const W& weights) {
        using Weight = ElementOf<W>;
        if constexpr (std::is_integral_v<Weight>) {
            int total = 0;
            for (auto w : weights)
                if (__builtin_add_overflow(total, static_cast<int>(w), &total)) throw OverflowException();
            long long r = platform::Random::Range(0, total);
            return Walk(std::forward<R>(source), weights, r);
        } else {
            double sum = 0;
            for (auto w : weights) sum += static_cast<double>(w);
            float total = static_cast<float>(sum);
            // The engine's float draw includes the upper end; a draw of exactly `total` would pick
            // nothing, so such a draw is repeated.
            float r = 0.0f;
            if (total > 0.0f) {
                do r = platform::Random::Range(0.0f, total);
                while (r >= total);
            }
            return Walk(std::forward<R>(source), weights, r);
        }
    }

    template <class R, class W, class N>
    static ElementOf<R> Walk(R&& source, const W& weights, N r) {
        N remainder = r;
        auto e = IterTools::StrictZip(std::forward<R>(source), weights).GetEnumerator();
        while (e.MoveNext()) {
            remainder -= static_cast<N>(e.Current().Item2);
            if (remainder < 0) return e.Current().Item1;
        }
        throw InvalidOperationException("Sequence contains no matching element");
    }

    template <class T>
    static Generator<T> ShuffleImpl(Sequence<T> src, int take) {
        if (take == 0) co_return;
        std::vector<Pair<platform::Guid, T>> keyed;
        for (const T& e : src) keyed.push_back({platform::Guid::NewGuid(), e});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.Item1 < b.Item1; });
        size_t n = take < 0 ? keyed.size() : std::min(keyed.size(), static_cast<size_t>(take));
        for (size_t i = 0; i < n; ++i) co_yield keyed[i].Item2;
    }

    template <class T>
    static Generator<Pair<int, T>> EnumerateImpl(Sequence<T> src, std::shared_ptr<int> counter) {
        for (const T& e : src) {
            Pair<int, T> numbered{(*counter)++, e};
            co_yield std::move(numbered);
        }
    }

    static Generator<std::any> AnyItemsImpl(std::shared_ptr<const std::vector<std::any>> items) {
        for (const auto& item : *items) co_yield item;
    }

    template <class T>
    static Generator<T> CastItemsImpl(Sequence<std::any> items) {
        for (const std::any& item : items) {
            const T* value = std::any_cast<T>(&item);
            if (!value) {
                if constexpr (!Nullable<T>) {
                    if (std::any_cast<std::nullptr_t>(&item)) throw NullReferenceException();
                }
                throw InvalidCastException();
            }
            co_yield *value;
        }
    }

    template <class T>
    static Generator<T> RepeatImpl(T item, int count) {
        for (int i = 0; i < count; ++i) co_yield item;
    }

    template <class T>
    static Generator<T> CycleImpl(Sequence<T> src) {
        std::vector<T> seen;
        for (const T& e : src) {
            co_yield e;
            seen.push_back(e);
        }
        if (seen.empty()) co_return;
        while (true)
            for (const T& e : seen) co_yield e;
    }

    template <class T>
    static Generator<T> SkipImpl(Sequence<T> src, long long skip) {
        long long i = 0;
        for (const T& e : src)
            if (i++ >= skip) co_yield e;
    }
};

} // namespace foundation

// Random picks from lists and sequences (through platform::Random and platform::Guid), an insert
// that never fails on its position and a search that reports position and element together.
#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/utility/EnumerableExtension.h"
#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"
#include "platform/core/Random.h"

namespace foundation {

class ListExtension {
public:
    // `amount` elements from distinct random positions, in the order drawn. Asking for more
    // elements than the list holds fails with an argument error (no draw could succeed).
    template <class T>
    static std::vector<T> GetListRandom(const std::vector<T>& seedData, int amount) {
        std::vector<T> result;
        if (amount <= 0) return result;
        std::unordered_set<int> used;
        while (static_cast<int>(result.size()) < amount) {
            int count = static_cast<int>(seedData.size());
            if (count > 0 && static_cast<int>(used.size()) >= count)
                throw ArgumentOutOfRangeException("amount", "Amount must not exceed the number of elements.");
            int position = platform::Random::Range(0, count);
            if (used.count(position)) continue;
            used.insert(position);
            result.push_back(detail::ListAt<const T>(seedData, position));
        }
        return result;
    }

    // The receiver is never read.
    template <class Any>
    static std::vector<int> GetRandomListInt(const Any&, int amount, int rangeMin = 0, int rangeMax = 100) {
        std::vector<int> out;
        for (int i = 0; i < amount; ++i) out.push_back(platform::Random::Range(rangeMin, rangeMax));
        return out;
    }

    template <class T>
    static T RandomElement(const std::vector<T>& list) {
        return detail::ListAt<const T>(list, platform::Random::Range(0, static_cast<int>(list.size())));
    }

    // A random one of the source's distinct values; `defaultValue` for an empty source.
    template <Enumerable R>
    static ElementOf<R> PickRandomOrDefault(R&& source, const ElementOf<R>& defaultValue = ElementOf<R>{}) {
        auto e = PickRandomOrDefault(std::forward<R>(source), 1, defaultValue).GetEnumerator();
        e.MoveNext();
        return e.Current();
    }

    // Up to `count` distinct values in random order: the source's distinct values joined with one
    // `defaultValue` when the source holds fewer than `count` elements. The source is read at the call.
    template <Enumerable R>
    static Sequence<ElementOf<R>> PickRandomOrDefault(R&& source, int count, const ElementOf<R>& defaultValue) {
        using T = ElementOf<R>;
        std::vector<T> items = ToVector(source);
        std::vector<T> distinct;
        auto addDistinct = [&distinct](const T& v) {
            if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
        };
        for (const T& v : items) addDistinct(v);
        if (static_cast<long long>(items.size()) < count) addDistinct(defaultValue);
        return EnumerableExtension::Sample(std::move(distinct), count);
    }
    // The counted form with a default `defaultValue`, where a count cannot be mistaken for a value.
    template <Enumerable R>
        requires(!std::is_convertible_v<int, ElementOf<R>>)
    static Sequence<ElementOf<R>> PickRandomOrDefault(R&& source, int count) {
        return PickRandomOrDefault(std::forward<R>(source), count, ElementOf<R>{});
    }

    template <Enumerable R>
    static ElementOf<R> PickRandom(R&& source) {
        auto e = PickRandom(std::forward<R>(source), 1).GetEnumerator();
        if (!e.MoveNext()) throw InvalidOperationException("Sequence contains no elements");
        return e.Current();
    }

    template <Enumerable R>
    static Sequence<ElementOf<R>> PickRandom(R&& source, int count) {
        return EnumerableExtension::Sample(std::forward<R>(source), count);
    }

    template <Enumerable R>
    static Sequence<ElementOf<R>> ShuffleSource(R&& source) {
        return EnumerableExtension::Shuffle(std::forward<R>(source));
    }

    // Inserts at `index` when it is a position of the list; appends otherwise.
    template <class T>
    static void TryInsert(std::vector<T>& list, const T& item, int index) {
        if (index >= 0 && static_cast<size_t>(index) < list.size()) list.insert(list.begin() + index, item);
        else list.push_back(item);
    }

    // The first element for which `predicate` holds; `index` is its position, or the element
    // count when none matches.
    template <Enumerable R, class P>
    static bool TryGetItem(R&& source, P predicate, ElementOf<R>& item, int& index) {
        if (IsAbsent(source)) throw ArgumentNullException("source");
        if (IsAbsent(predicate)) throw ArgumentNullException("predicate");
        index = 0;
        for (auto&& e : source) {
            if (predicate(e)) {
                item = e;
                return true;
            }
            ++index;
        }
        item = ElementOf<R>{};
        return false;
    }
};

} // namespace foundation

// A lazily sorted sequence: a stable sort by a primary key, refined by further keys (ThenBy).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"

namespace foundation {

// Each iteration re-reads the source and sorts it afresh, doing nothing until the first element is
// requested. The base holds the sorting factory with its own copies of source and keys; the
// members exist so that ThenBy can build a longer key list.
template <class T>
class OrderedSequence : public Sequence<T> {
public:
    using Comparison = std::function<int(const T&, const T&)>;

    // The base is initialised before the members, so Make copies both parameters before they are
    // moved from.
    OrderedSequence(Sequence<T> source, std::vector<Comparison> keys)
        : Sequence<T>(Make(source, keys)), source_(std::move(source)), keys_(std::move(keys)) {}

    template <class F>
    static OrderedSequence By(Sequence<T> source, F keySelector) {
        return OrderedSequence(std::move(source), {KeyComparison(keySelector)});
    }

    template <class F>
    OrderedSequence ThenBy(F keySelector) const {
        auto keys = keys_;
        keys.push_back(KeyComparison(keySelector));
        // Starts again from the unsorted source with all keys; this object keeps its shorter list.
        return OrderedSequence(source_, std::move(keys));
    }

private:
    template <class F>
    static Comparison KeyComparison(F keySelector) {
        // Selected keys must be present, since CompareValues dereferences pointer-like ones
        // without checking.
        return [keySelector](const T& a, const T& b) { return CompareValues(keySelector(a), keySelector(b)); };
    }

    static Sequence<T> Make(const Sequence<T>& source, const std::vector<Comparison>& keys) {
        return Sequence<T>::FromGenerator([source, keys] { return SortImpl(source, keys); });
    }

    // Parameters are taken by value so the suspended coroutine owns them.
    static Generator<T> SortImpl(Sequence<T> source, std::vector<Comparison> keys) {
        std::vector<T> items = ToVector(source);
        std::stable_sort(items.begin(), items.end(), [&keys](const T& a, const T& b) {
            for (const auto& k : keys) {
                int c = k(a, b);
                // The first nonzero key decides: results 0, then -1, put a before b.
                if (c != 0) return c < 0;
            }
            return false;
        });
        for (const T& e : items) co_yield e;
    }

    Sequence<T> source_;
    std::vector<Comparison> keys_;
};

} // namespace foundation

// A priority queue: the highest priority leaves first, equal priorities first in first out.
// Entries are kept in one array ascending by priority, the next to leave at the end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/utility/Comparer.h"
#include "foundation/utility/Exceptions.h"
#include "foundation/utility/Presence.h"

namespace foundation {

template <class TElement, class TPriority>
class PriorityQueue {
public:
    PriorityQueue() : PriorityQueue(std::make_shared<DefaultComparer<TPriority>>()) {}
    explicit PriorityQueue(std::function<int(const TPriority&, const TPriority&)> comparison)
        : PriorityQueue(std::make_shared<ComparisonComparer<TPriority>>(std::move(comparison))) {}
    explicit PriorityQueue(std::shared_ptr<const IComparer<TPriority>> comparer) : comparer_(std::move(comparer)) {}

    int Count() const { return static_cast<int>(items.size()); }

    void Enqueue(const TElement& element, const TPriority& priority) {
        if (IsAbsent(priority)) throw ArgumentNullException("priority");
        // Equal priorities compare as "existing is greater", so a new entry lands below every entry
        // of its priority and the earliest of them stays nearest the end.
        int lo = 0, hi = Count() - 1;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            if (EntryCompare(items[static_cast<size_t>(mid)].priority, priority) < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        items.insert(items.begin() + lo, Entry{priority, element});
    }

    TElement Dequeue() {
        TElement element = Peek();
        items.pop_back();
        return element;
    }

    TElement Peek() const {
        if (items.empty()) ThrowListIndexOutOfRange();
        return items.back().element;
    }

private:
    struct Entry {
        TPriority priority;
        TElement element;
    };

    int EntryCompare(const TPriority& existing, const TPriority& added) const {
        int c = comparer_->Compare(existing, added);
        return c != 0 ? c : 1;
    }

    std::shared_ptr<const IComparer<TPriority>> comparer_;
    std::vector<Entry> items;
};

} // namespace foundation

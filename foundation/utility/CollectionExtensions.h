// Small operations over the standard containers: guarded adds, membership tests and index-safe
// access (CollectionExtension); empty-safe peek, pop and dequeue, conversions and a random pick
// (CollectionExtensions); push many (StackExtensions); enqueue and dequeue many (QueueExtensions).
#pragma once

#include <algorithm>
#include <queue>
#include <stack>
#include <vector>

#include "foundation/utility/Array2D.h"
#include "foundation/utility/EnumerableExtension.h"
#include "foundation/utility/Exceptions.h"
#include "foundation/utility/ListExtensions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/ReadOnlyList.h"
#include "foundation/utility/Sequence.h"
#include "platform/core/Random.h"

namespace foundation {

namespace detail {

// Chooses at compile time: containers with push_back get the value at the end, others go through
// insert. The result of insert is dropped, so a set that already holds the value stays as it is
// without notice.
template <class C, class V>
void AddTo(C& collection, const V& value) {
    if constexpr (requires { collection.push_back(value); }) collection.push_back(value);
    else collection.insert(value);
}

// The collection's own membership test: a lookup for sets and maps, a scan otherwise.
template <class C, class V>
bool Contains(const C& collection, const V& value) {
    if constexpr (requires { collection.contains(value); }) return collection.contains(value);
    else return std::find(std::begin(collection), std::end(collection), value) != std::end(collection);
}

} // namespace detail

// Stateless helpers that take the container as a parameter. Adding and membership go through the
// two detail functions, which lets the same code serve vectors and sets.
class CollectionExtension {
public:
    // The result tells whether the element was present, not whether the collection grew: a set
    // that already holds it still gives true.
    template <class C, class V>
    static bool AddNotNull(C& collection, const V& element) {
        if (IsAbsent(element)) return false;
        detail::AddTo(collection, element);
        return true;
    }

    // Returns false and leaves the collection untouched when the item is already there. On a
    // vector each call scans the elements, so filling one this way takes quadratic time.
    template <class C, class V>
    static bool AddUnique(C& col, const V& item) {
        if (detail::Contains(col, item)) return false;
        detail::AddTo(col, item);
        return true;
    }

    // Stops at the first missing value. Empty values give true, and duplicates in values need only
    // one match in source.
    template <class C, Enumerable R>
    static bool ContainsAll(const C& source, R&& values) {
        for (auto&& v : values)
            if (!detail::Contains(source, v)) return false;
        return true;
    }

    // Stops at the first match; empty values give false.
    template <class C, Enumerable R>
    static bool ContainsAny(const C& source, R&& values) {
        for (auto&& v : values)
            if (detail::Contains(source, v)) return true;
        return false;
    }

    // Valid indices run from 0 to count - 1, so a list of three accepts 2 and refuses 3 and -1.
    template <class C>
    static bool HasIndex(const C& list, int index) {
        return index >= 0 && index < ListExtensions::Count(list);
    }

    template <class C>
    static auto IndexOrDefault(const C& list, int index) {
        // The default is a value-initialized element, for example 0 for int.
        return IndexOrDefault(list, index, std::ranges::range_value_t<C>{});
    }

    template <class C>
    static auto IndexOrDefault(const C& list, int index, const std::ranges::range_value_t<C>& defaultVal) {
        using T = std::ranges::range_value_t<C>;
        // Negative indices and those past the end both get the default. Either way the caller
        // receives its own T, not a reference into the list.
        if (!HasIndex(list, index)) return T(defaultVal);
        auto it = std::ranges::begin(list);
        // Stepping an iterator instead of using [] also serves containers without random access,
        // where it walks index elements.
        std::ranges::advance(it, index);
        return T(*it);
    }

    // Grows the list with default elements until `index` exists, then stores `val` there.
    template <class T>
    static void InsertAtIndex(std::vector<T>& list, int index, const T& val) {
        while (ListExtensions::Count(list) <= index) list.push_back(T{});
        // An element already at index is overwritten and nothing shifts. With 2 elements and index
        // 4, the loop adds three defaults, then the last of them is replaced, leaving size 5.
        detail::ListAt<T>(list, index) = val;
    }
};

// Peeking copies the element and leaves the container as it was; popping and dequeuing move it out
// and remove it.
class CollectionExtensions {
public:
    template <class T, class C>
    static T PeekOrDefault(const std::stack<T, C>& stack) {
        return stack.empty() ? T{} : stack.top();
    }
    template <class T, class C, class F>
    static T PeekOrDefault(const std::stack<T, C>& stack, F valueFactory) {
        // The factory runs only when the stack is empty, so a costly default is not built
        // needlessly. T(...) converts its result to the element type.
        return stack.empty() ? T(valueFactory()) : stack.top();
    }
    template <class T, class C>
    static T PopOrDefault(std::stack<T, C>& stack) {
        return PopOrDefault(stack, [] { return T{}; });
    }
    template <class T, class C, class F>
    static T PopOrDefault(std::stack<T, C>& stack, F valueFactory) {
        if (stack.empty()) return valueFactory();
        // The value has to be moved out before pop, which destroys the element and returns
        // nothing.
        T top = std::move(stack.top());
        stack.pop();
        return top;
    }

    template <class T, class C>
    static T PeekOrDefault(const std::queue<T, C>& queue) {
        // front() is the element that was queued first, the same one DequeueOrDefault would take
        // next.
        return queue.empty() ? T{} : queue.front();
    }
    template <class T, class C, class F>
    static T PeekOrDefault(const std::queue<T, C>& queue, F valueFactory) {
        return queue.empty() ? T(valueFactory()) : queue.front();
    }
    template <class T, class C>
    static T DequeueOrDefault(std::queue<T, C>& queue) {
        return DequeueOrDefault(queue, [] { return T{}; });
    }
    template <class T, class C, class F>
    static T DequeueOrDefault(std::queue<T, C>& queue, F valueFactory) {
        // Tested first because front() and pop() on an empty queue are undefined.
        if (queue.empty()) return valueFactory();
        T front = std::move(queue.front());
        queue.pop();
        return front;
    }

    // Pushes in source order, so the last element ends on top: 1, 2, 3 pops as 3, 2, 1.
    template <Enumerable R>
    static std::stack<ElementOf<R>> ToStack(R&& enumerable) {
        std::stack<ElementOf<R>> out;
        for (auto&& e : enumerable) out.push(e);
        return out;
    }

    // Keeps the source order: 1, 2, 3 comes out as 1, 2, 3.
    template <Enumerable R>
    static std::queue<ElementOf<R>> ToQueue(R&& enumerable) {
        std::queue<ElementOf<R>> out;
        for (auto&& e : enumerable) out.push(e);
        return out;
    }

    // A view over the array itself: later writes to it show through.
    template <class T>
    static ReadOnlyList<T> AsReadOnly(const std::vector<T>& array) {
        return ReadOnlyList<T>::Over(array);
    }

    // The outer index becomes the first dimension, so source[r][c] lands at (r, c). Rows of
    // unequal length are refused before anything is built.
    template <class T>
    static Array2D<T> To2DArray(const std::vector<std::vector<T>>& source) {
        // Must precede front(), which is undefined on an empty vector. A source with one empty row
        // passes and gives a 1 by 0 array.
        if (source.empty()) NotRectangular();
        size_t columns = source.front().size();
        for (const auto& row : source)
            if (row.size() != columns) NotRectangular();
        Array2D<T> out(static_cast<int>(source.size()), static_cast<int>(columns));
        for (size_t r = 0; r < source.size(); ++r)
            for (size_t c = 0; c < columns; ++c) out(static_cast<int>(r), static_cast<int>(c)) = source[r][c];
        return out;
    }

    // Inverse of To2DArray for arrays with at least one row: a 2 by 3 array gives two vectors of
    // three. With a first dimension of 0 the result is empty, which To2DArray refuses.
    template <class T>
    static std::vector<std::vector<T>> ToJaggedArray(const Array2D<T>& source) {
        std::vector<std::vector<T>> out;
        for (int r = 0; r < source.GetLength(0); ++r) {
            std::vector<T> row;
            for (int c = 0; c < source.GetLength(1); ++c) row.push_back(source(r, c));
            out.push_back(std::move(row));
        }
        return out;
    }

    template <class T>
    static T Choice(const std::vector<T>& list) {
        // One draw picks the index directly, while EnumerableExtension::Choice shuffles the whole
        // sequence to get its element.
        return detail::ListAt<const T>(list, platform::Random::Range(0, static_cast<int>(list.size())));
    }

    // Runs the action on every element, then empties the collection (not when the action fails).
    template <class C, class A>
    static void Clear(C& collection, A action) {
        // The action runs while the collection is still being iterated, so it must not add or
        // remove elements there.
        EnumerableExtension::ForEach(collection, action);
        collection.clear();
    }

private:
    // Marked noreturn because To2DArray relies on it: execution never continues to front() or to
    // the copying after a failed check.
    [[noreturn]] static void NotRectangular() {
        throw InvalidOperationException("The given jagged array is not rectangular");
    }
};

class StackExtensions {
public:
    // The last element pushed ends on top, above everything the stack held before.
    template <class T, class C, Enumerable R>
    static void PushRange(std::stack<T, C>& source, R&& enumerable) {
        for (auto&& e : enumerable) source.push(e);
    }
};

class QueueExtensions {
public:
    // Appends behind what is already queued, in source order.
    template <class T, class C, Enumerable R>
    static void AddRange(std::queue<T, C>& queue, R&& enu) {
        for (auto&& e : enu) queue.push(e);
    }

    // Fails with "Queue empty." when the queue runs out; what was dequeued before stays removed.
    template <class T, class C>
    static std::vector<T> DequeueIntoList(std::queue<T, C>& queue, int count) {
        std::vector<T> out;
        // A zero or negative count runs no pass and returns an empty list with the queue
        // unchanged.
        for (int i = 0; i < count; ++i) {
            if (queue.empty()) throw InvalidOperationException("Queue empty.");
            out.push_back(std::move(queue.front()));
            queue.pop();
        }
        return out;
    }
};

} // namespace foundation

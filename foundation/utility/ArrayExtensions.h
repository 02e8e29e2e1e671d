// Operations on one-dimensional arrays (std::vector) and walks over two-dimensional ones.
//
// Names that promise another result than they give, kept as callers know them:
// `MinIndex(array)` returns the smallest element itself, not its index.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/utility/Array2D.h"
#include "foundation/utility/ListExtensions.h"
#include "foundation/utility/Presence.h"
#include "foundation/utility/Sequence.h"

namespace foundation {

// True for a vector with any allocator. A reference or const vector does not match, so the
// constraints strip those with remove_cvref_t first.
template <class T>
inline constexpr bool IsVectorV = false;
template <class T, class A>
inline constexpr bool IsVectorV<std::vector<T, A>> = true;

class ArrayExtensions {
public:
    template <class T>
    static bool ArrayEquals(const std::vector<T>& array, const std::vector<T>& otherArray) {
        if (array.size() != otherArray.size()) return false;
        for (size_t i = 0; i < array.size(); ++i)
            if (!(array[i] == otherArray[i])) return false;
        return true;
    }

    // Order-dependent hash that starts from the length and then multiplies and adds per element.
    // An empty array gives 0; one absent element gives 1 * 314159 + 0 = 314159.
    template <class T>
    static int32_t GetArrayHashCode(const std::vector<T>& array) {
        // Unsigned, because the multiplication below is expected to wrap and signed overflow would
        // be undefined.
        uint32_t value = static_cast<uint32_t>(array.size());
        for (const T& e : array) {
            // An absent element counts as 0 and is never passed to std::hash.
            uint32_t h = IsAbsent(e) ? 0u : static_cast<uint32_t>(std::hash<T>{}(e));
            value = value * 314159u + h;
        }
        return static_cast<int32_t>(value);
    }

    // Even indices ascending, then odd indices descending: a b c d e f gives a c e f d b.
    template <class A>
        requires IsVectorV<std::remove_cvref_t<A>>
    static auto CurveOrder(A&& listToOrder) {
        using T = typename std::remove_cvref_t<A>::value_type;
        // The lambda keeps this pointer and hands a copy to each generator, so what it points to
        // stays alive as long as the sequence or a running pass needs it.
        auto held = std::shared_ptr<const std::vector<T>>(Capture(std::forward<A>(listToOrder)));
        return Sequence<T>::FromGenerator([held] { return CurveOrderImpl(held); });
    }

    // Yields every element with y running fastest: a 2 by 2 array gives [0, 0], [0, 1], [1, 0],
    // [1, 1].
    template <class A>
        requires IsArray2DV<std::remove_cvref_t<A>>
    static auto XYIter(A&& array) {
        using T = typename std::remove_cvref_t<A>::value_type;
        auto held = std::shared_ptr<const Array2D<T>>(Capture(std::forward<A>(array)));
        return Sequence<T>::FromGenerator([held] { return XYIterImpl(held); });
    }

    // The treatment of ties and of an empty array is that of ListExtensions::MinObj.
    template <class T, class F>
    static T MinObj(const std::vector<T>& enumeration, F distanceFunc) {
        return ListExtensions::MinObj(enumeration, distanceFunc);
    }

    template <class T, class F>
    static T MaxObj(const std::vector<T>& array, F distanceFunc) {
        return ListExtensions::MaxObj(array, distanceFunc);
    }

    // The smallest element (not its index); ties keep the earlier one.
    template <class T>
    static T MinIndex(const std::vector<T>& array) {
        // Only marks whether an element has been taken yet. Without it the default value in best
        // would compete: for {3, 5} the result would be 0. An empty array returns that default.
        int bestIndex = -1;
        T best{};
        for (size_t i = 0; i < array.size(); ++i) {
            if (bestIndex == -1 || CompareValues(array[i], best) < 0) {
                best = array[i];
                bestIndex = static_cast<int>(i);
            }
        }
        return best;
    }

    // Calls the handler with the element first and its index second, in ascending order.
    template <class T, class H>
    static void ForEachIndex(const std::vector<T>& array, H handler) {
        for (size_t i = 0; i < array.size(); ++i) handler(array[i], static_cast<int>(i));
    }

private:
    template <class T>
    static Generator<T> CurveOrderImpl(std::shared_ptr<const std::vector<T>> list) {
        // Signed, so that the descending loop below can go under zero and stop; an unsigned
        // counter would wrap around.
        long long length = static_cast<long long>(list->size());
        for (long long i = 0; i < length; i += 2) co_yield (*list)[static_cast<size_t>(i)];
        // Starts at the highest odd index: length 6 gives 6 - 0 - 1 = 5, length 5 gives 5 - 1 - 1
        // = 3. Lengths 0 and 1 give -1, so nothing is yielded.
        for (long long i = length - (length % 2) - 1; i >= 0; i -= 2) co_yield (*list)[static_cast<size_t>(i)];
    }

    // Takes the pointer by value because a coroutine copies its parameters into its frame; a
    // reference could dangle between two elements.
    template <class T>
    static Generator<T> XYIterImpl(std::shared_ptr<const Array2D<T>> array) {
        for (int x = 0; x < array->GetLength(0); ++x)
            for (int y = 0; y < array->GetLength(1); ++y) co_yield (*array)(x, y);
    }
};

// Rows, columns and construction of arrays.
//
// Names that promise another result than they give, kept as callers know them:
// `SecondLast(array)` returns the last element.
class ArrayUtil {
public:
    // Row x: [x, 0] ... [x, B - 1], read while iterated.
    template <class A>
        requires IsArray2DV<std::remove_cvref_t<A>>
    static auto ValuesAtX(A&& array, int x) {
        using T = typename std::remove_cvref_t<A>::value_type;
        // No range check on x happens here. A bad x throws when the first element is read, and an
        // array whose second dimension is 0 yields nothing for any x.
        auto held = std::shared_ptr<const Array2D<T>>(Capture(std::forward<A>(array)));
        return Sequence<T>::FromGenerator([held, x] { return ValuesAtXImpl(held, x); });
    }

    // Column y: [0, y] ... [A - 1, y], read while iterated.
    template <class A>
        requires IsArray2DV<std::remove_cvref_t<A>>
    static auto ValuesAtY(A&& array, int y) {
        using T = typename std::remove_cvref_t<A>::value_type;
        auto held = std::shared_ptr<const Array2D<T>>(Capture(std::forward<A>(array)));
        return Sequence<T>::FromGenerator([held, y] { return ValuesAtYImpl(held, y); });
    }

    // A bad x throws on the first write, before any element has changed; with a second dimension
    // of 0 there is no write and no throw.
    template <class T>
    static void SetValuesAtX(Array2D<T>& array, int x, const T& val) {
        for (int y = 0; y < array.GetLength(1); ++y) array(x, y) = val;
    }

    template <class T>
    static void SetValuesAtY(Array2D<T>& array, int y, const T& val) {
        for (int x = 0; x < array.GetLength(0); ++x) array(x, y) = val;
    }

    template <class T>
    static T SecondLast(const std::vector<T>& array) {
        // Calling back() on an empty vector is undefined, so that case is turned into an
        // exception.
        if (array.empty()) throw IndexOutOfRangeException();
        return array.back();
    }

    template <class T>
    static std::vector<T> MakeNew(int count) {
        // Must come before reserve, where the cast would make a negative count enormous.
        if (count < 0) throw OverflowException();
        std::vector<T> out;
        out.reserve(static_cast<size_t>(count));
        // Each slot gets its own T(), moved in, so T needs a default constructor and a move but no
        // copy.
        for (int i = 0; i < count; ++i) out.push_back(T());
        return out;
    }

private:
    template <class T>
    static Generator<T> ValuesAtXImpl(std::shared_ptr<const Array2D<T>> array, int x) {
        for (int y = 0; y < array->GetLength(1); ++y) co_yield (*array)(x, y);
    }
    // Mirrors ValuesAtXImpl with the first dimension running, so neighbouring results lie
    // GetLength(1) elements apart in storage.
    template <class T>
    static Generator<T> ValuesAtYImpl(std::shared_ptr<const Array2D<T>> array, int y) {
        for (int x = 0; x < array->GetLength(0); ++x) co_yield (*array)(x, y);
    }
};

} // namespace foundation

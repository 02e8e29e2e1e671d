// A rectangular two-dimensional array indexed [x, y]: x over the first dimension, y over the second.
#pragma once

#include <vector>

#include "foundation/utility/Exceptions.h"

namespace foundation {

// Elements sit in one vector, all y values of x = 0 first, then those of x = 1. The lengths change
// only when a whole array is assigned.
template <class T>
class Array2D {
public:
    using value_type = T;

    Array2D() = default;
    Array2D(int length0, int length1) {
        // Tested before the casts below, which would turn a negative length into a huge size; zero
        // is allowed.
        if (length0 < 0 || length1 < 0) throw OverflowException();
        length0_ = length0;
        length1_ = length1;
        data_.resize(static_cast<size_t>(length0) * static_cast<size_t>(length1));
    }

    int GetLength(int dimension) const {
        if (dimension == 0) return length0_;
        if (dimension == 1) return length1_;
        throw IndexOutOfRangeException();
    }
    int Length() const { return length0_ * length1_; }

    T& operator()(int x, int y) { return data_[Offset(x, y)]; }
    const T& operator()(int x, int y) const { return data_[Offset(x, y)]; }

    // The lengths are compared too, so a 2 by 3 and a 3 by 2 array holding the same elements
    // differ.
    friend bool operator==(const Array2D&, const Array2D&) = default;

private:
    size_t Offset(int x, int y) const {
        // Both indices need the test: in a 2 by 3 array, (0, 3) would otherwise give offset 3, the
        // place of (1, 0).
        if (x < 0 || x >= length0_ || y < 0 || y >= length1_) throw IndexOutOfRangeException();
        return static_cast<size_t>(x) * static_cast<size_t>(length1_) + static_cast<size_t>(y);
    }

    int length0_ = 0;
    int length1_ = 0;
    std::vector<T> data_;
};

template <class T>
inline constexpr bool IsArray2DV = false;
template <class T>
inline constexpr bool IsArray2DV<Array2D<T>> = true;

} // namespace foundation

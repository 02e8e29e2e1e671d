// Three-way comparer objects (negative, zero, positive), the default ordering of a type and a
// comparer made from a comparison function.
#pragma once

#include <functional>
#include <memory>

#include "foundation/utility/Presence.h"

namespace foundation {

template <class T>
class IComparer {
public:
    virtual ~IComparer() = default;
    virtual int Compare(const T& a, const T& b) const = 0;
};

template <class T>
class DefaultComparer final : public IComparer<T> {
public:
    int Compare(const T& a, const T& b) const override { return CompareValues(a, b); }
};

template <class T>
class ComparisonComparer final : public IComparer<T> {
public:
    explicit ComparisonComparer(std::function<int(const T&, const T&)> comparison)
        : comparison_(std::move(comparison)) {}
    int Compare(const T& a, const T& b) const override { return comparison_(a, b); }

private:
    std::function<int(const T&, const T&)> comparison_;
};

} // namespace foundation

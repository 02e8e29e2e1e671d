// A group of elements under one key, as grouping operations hand it out.
#pragma once

#include <vector>

namespace foundation {

template <class TKey, class TValue>
struct Grouping {
    TKey Key{};
    std::vector<TValue> Elements;

    auto begin() const { return Elements.begin(); }
    auto end() const { return Elements.end(); }
    int Count() const { return static_cast<int>(Elements.size()); }
};

} // namespace foundation

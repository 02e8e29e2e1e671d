// A read-only list view: either over a caller's vector (writes to it show through) or over a
// vector the view owns. It offers no operation that changes the elements.
#pragma once

#include <memory>
#include <vector>

#include "foundation/utility/Exceptions.h"

namespace foundation {

template <class T>
class ReadOnlyList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    static ReadOnlyList Over(const std::vector<T>& items) {
        return ReadOnlyList(std::shared_ptr<const std::vector<T>>(std::shared_ptr<void>(), &items));
    }
    static ReadOnlyList Owning(std::vector<T> items) {
        return ReadOnlyList(std::make_shared<const std::vector<T>>(std::move(items)));
    }

    int Count() const { return static_cast<int>(items_->size()); }
    size_t size() const { return items_->size(); }
    const T& operator[](int index) const {
        if (index < 0 || index >= Count()) ThrowListIndexOutOfRange();
        return (*items_)[static_cast<size_t>(index)];
    }
    const_iterator begin() const { return items_->begin(); }
    const_iterator end() const { return items_->end(); }

private:
    explicit ReadOnlyList(std::shared_ptr<const std::vector<T>> items) : items_(std::move(items)) {}
    std::shared_ptr<const std::vector<T>> items_;
};

} // namespace foundation

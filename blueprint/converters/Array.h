// Array<T>: a fixed array that can also be absent (a cell can leave it unset), as opposed to
// the growable list std::vector<T>, which a cell always fills. ReadOnlyList<T>: a list that its
// holder cannot change.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace blueprint {

// The optional around the vector keeps absent and empty apart: size() is 0 and iteration yields
// nothing for both, but HasValue() and equality tell them apart.
template <class T>
class Array {
public:
    // Empty braces choose this constructor, so Array<T>{} is absent rather than present with no
    // items.
    Array() = default;
    explicit Array(std::vector<T> items) : items_(std::move(items)) {}
    Array(std::initializer_list<T> items) : items_(std::vector<T>(items)) {}

    bool HasValue() const { return items_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    size_t size() const { return items_ ? items_->size() : 0; }
    // Needs a present array and an index below size(); neither is checked here, and an absent
    // array has no vector to index.
    const T& operator[](size_t i) const { return (*items_)[i]; }
    T& operator[](size_t i) { return (*items_)[i]; }
    // An absent array gives two null pointers, which form an empty range, so a range-for needs no
    // HasValue() test first.
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
    // The items; empty when absent.
    std::vector<T> ToVector() const { return items_ ? *items_ : std::vector<T>{}; }

    bool operator==(const Array&) const = default;

private:
    std::optional<std::vector<T>> items_;
};

using ByteArray = Array<unsigned char>;

// Offers const access only, so the items change only by assigning a whole new list. Unlike Array
// it has no absent state.
template <class T>
class ReadOnlyList {
public:
    ReadOnlyList() = default;
    explicit ReadOnlyList(std::vector<T> items) : items_(std::move(items)) {}

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }
    const std::vector<T>& Items() const { return items_; }

    bool operator==(const ReadOnlyList&) const = default;

private:
    std::vector<T> items_;
};

} // namespace blueprint

template <class T>
struct platform::JsonTraits<blueprint::Array<T>> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::Array<T>& value, JsonWriter& writer) {
        // Absence is written as JSON null and an empty array as an empty list, which lets Read
        // restore the same state.
        if (!value) {
            out = nullptr;
            return;
        }
        writer.Write(value.ToVector(), out);
    }
    static void Read(const Json& in, blueprint::Array<T>& value, JsonReader& reader) {
        if (in.is_null()) {
            value = blueprint::Array<T>();
            return;
        }
        std::vector<T> items;
        reader.Read(in, items);
        // Assigned last, so if reading an item throws, value keeps what it held before.
        value = blueprint::Array<T>(std::move(items));
    }
};

template <class T>
struct platform::JsonTraits<blueprint::ReadOnlyList<T>> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::ReadOnlyList<T>& value, JsonWriter& writer) {
        writer.Write(value.Items(), out);
    }
    static void Read(const Json& in, blueprint::ReadOnlyList<T>& value, JsonReader& reader) {
        // The list has no way to add items, so they are gathered in a vector that is then moved
        // into a new list.
        std::vector<T> items;
        reader.Read(in, items);
        value = blueprint::ReadOnlyList<T>(std::move(items));
    }
};

// A map that enumerates its entries in the order in which their keys were first added.
// Replacing a value keeps the key's place; erasing and re-adding a key moves it to the end.
#pragma once

#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace foundation {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using List = std::list<value_type>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& e : init) try_emplace(e.first, e.second);
    }
    OrderedMap(const OrderedMap& other) { *this = other; }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            clear();
            for (auto& e : other) try_emplace(e.first, e.second);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.count(key) > 0; }
    size_t count(const K& key) const { return index_.count(key); }

    V& at(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("key not found");
        return it->second->second;
    }
    const V& at(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("key not found");
        return it->second->second;
    }
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    template <class... A>
    std::pair<iterator, bool> try_emplace(const K& key, A&&... args) {
        if (auto it = index_.find(key); it != index_.end()) return {it->second, false};
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<A>(args)...));
        auto pos = std::prev(entries_.end());
        index_.emplace(key, pos);
        return {pos, true};
    }
    std::pair<iterator, bool> emplace(const K& key, V value) { return try_emplace(key, std::move(value)); }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, added] = try_emplace(key, std::forward<M>(value));
        if (!added) it->second = std::forward<M>(value);
        return {it, added};
    }

    size_t erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        entries_.erase(it->second);
        index_.erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) {
        index_.erase(pos->first);
        return entries_.erase(pos);
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    bool operator==(const OrderedMap& other) const {
        if (size() != other.size()) return false;
        auto a = begin();
        for (auto b = other.begin(); b != other.end(); ++a, ++b)
            if (!(a->first == b->first) || !(a->second == b->second)) return false;
        return true;
    }

private:
    List entries_;
    std::unordered_map<K, iterator, Hash, Eq> index_;
};

} // namespace foundation

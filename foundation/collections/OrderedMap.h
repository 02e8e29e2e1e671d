// A map that enumerates its entries in the order in which their keys were first added.
// Replacing a value keeps the key's place; erasing and re-adding a key moves it to the end.
// Entries live in blocks of many at a time (not one heap block each) and stay where they are until
// erased, so references and iterators to them survive later additions; the key index is one flat
// table. Large tables (the design tables hold tens of thousands of rows) so fill and empty without
// a heap allocation per entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace foundation {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
    struct Link {
        Link* prev;
        Link* next;
    };
    struct Node : Link {
        union {
            std::pair<const K, V> value;
        };
        Node() {}
        ~Node() {}
    };

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = size_t;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = OrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iterator() = default;
        // A mutable iterator converts to a read-only one.
        template <bool C>
            requires(Const && !C)
        Iterator(const Iterator<C>& other) : link_(other.link_) {}

        reference operator*() const { return static_cast<Node*>(link_)->value; }
        pointer operator->() const { return &static_cast<Node*>(link_)->value; }
        Iterator& operator++() {
            link_ = link_->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            link_ = link_->next;
            return before;
        }
        Iterator& operator--() {
            link_ = link_->prev;
            return *this;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            link_ = link_->prev;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.link_ == b.link_; }

    private:
        friend class OrderedMap;
        template <bool>
        friend class Iterator;
        explicit Iterator(Link* link) : link_(link) {}
        Link* link_ = nullptr;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    OrderedMap() { head_.prev = head_.next = &head_; }
    OrderedMap(std::initializer_list<value_type> init) : OrderedMap() {
        reserve(init.size());
        for (auto& e : init) try_emplace(e.first, e.second);
    }
    OrderedMap(const OrderedMap& other) : OrderedMap() { *this = other; }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            clear();
            reserve(other.size());
            for (auto& e : other) try_emplace(e.first, e.second);
        }
        return *this;
    }
    OrderedMap(OrderedMap&& other) noexcept : OrderedMap() { Take(other); }
    OrderedMap& operator=(OrderedMap&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~OrderedMap() { Release(); }

    iterator begin() { return iterator(head_.next); }
    iterator end() { return iterator(&head_); }
    const_iterator begin() const { return const_iterator(head_.next); }
    const_iterator end() const { return const_iterator(const_cast<Link*>(&head_)); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Makes room in the key index for `count` entries, so adding that many does not re-index.
    void reserve(size_t count) {
        size_t wanted = SlotsFor(count);
        if (wanted > slots_.size()) Reindex(wanted);
    }

    iterator find(const K& key) {
        Node* node = Find(key, hash_(key));
        return node ? iterator(node) : end();
    }
    const_iterator find(const K& key) const {
        Node* node = Find(key, hash_(key));
        return node ? const_iterator(node) : end();
    }
    bool contains(const K& key) const { return Find(key, hash_(key)) != nullptr; }
    // A hint that `key` is looked up or added soon: starts fetching its place in the key index,
    // which for a large map lies outside the processor's caches.
    void prefetch(const K& key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash_(key))]);
    }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    V& at(const K& key) {
        Node* node = Find(key, hash_(key));
        if (!node) throw std::out_of_range("key not found");
        return node->value.second;
    }
    const V& at(const K& key) const {
        Node* node = Find(key, hash_(key));
        if (!node) throw std::out_of_range("key not found");
        return node->value.second;
    }
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    template <class... A>
    std::pair<iterator, bool> try_emplace(const K& key, A&&... args) {
        size_t hash = hash_(key);
        if (Node* found = Find(key, hash)) return {iterator(found), false};
        if (SlotsFor(size_ + 1) > slots_.size()) Reindex(std::max(SlotsFor(size_ + 1), slots_.size() * 2));
        Node* node = TakeNode();
        try {
            ::new (static_cast<void*>(&node->value))
                value_type(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<A>(args)...));
        } catch (...) {
            GiveBack(node);
            throw;
        }
        node->prev = head_.prev;
        node->next = &head_;
        head_.prev->next = node;
        head_.prev = node;
        PutInIndex(node, hash);
        ++size_;
        return {iterator(node), true};
    }
    std::pair<iterator, bool> emplace(const K& key, V value) { return try_emplace(key, std::move(value)); }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, added] = try_emplace(key, std::forward<M>(value));
        if (!added) it->second = std::forward<M>(value);
        return {it, added};
    }

    // Moves the entries of `other` to the end of this map, in their order, without moving their
    // keys or values (they stay where they were made), up to the first entry whose key this map
    // holds already: that entry and the ones after it are destroyed. `other` is left empty. Gives
    // the repeated key, if there was one.
    std::optional<K> splice_back(OrderedMap&& other) {
        if (&other == this || other.size_ == 0) {
            if (&other != this) other.Release();
            return std::nullopt;
        }
        if (SlotsFor(size_ + other.size_) > slots_.size()) Reindex(SlotsFor(size_ + other.size_));
        std::optional<K> repeated;
        // Mostly no key repeats: the other map's index gives every node with its hash, so the nodes
        // themselves are not visited. Otherwise the nodes are indexed again in their order up to
        // the first repeated key.
        Link* link = &other.head_;
        size_t moved = other.size_;
        size_t slot = 0;
        // The places of a large map's index are fetched a few entries ahead: they lie far apart.
        constexpr size_t Ahead = 8;
        for (size_t k = 0; k < Ahead && k < other.slots_.size(); ++k)
            if (other.slots_[k].node) __builtin_prefetch(&slots_[Home(other.slots_[k].hash)]);
        for (; slot < other.slots_.size(); ++slot) {
            if (slot + Ahead < other.slots_.size() && other.slots_[slot + Ahead].node)
                __builtin_prefetch(&slots_[Home(other.slots_[slot + Ahead].hash)]);
            if (other.slots_[slot].node && !PlaceIfNew(other.slots_[slot].node, other.slots_[slot].hash)) break;
        }
        if (slot < other.slots_.size()) {
            for (size_t i = 0; i < slot; ++i)
                if (other.slots_[i].node) TakeFromIndex(other.slots_[i].node);
            moved = 0;
            for (link = other.head_.next; link != &other.head_; link = link->next, ++moved) {
                Node* node = static_cast<Node*>(link);
                if (!PlaceIfNew(node, hash_(node->value.first))) {
                    repeated.emplace(node->value.first);
                    break;
                }
            }
        }
        // The moved entries keep their links; the first of them follows this map's last.
        if (moved > 0) {
            Link* firstMoved = other.head_.next;
            Link* lastMoved = link->prev;
            firstMoved->prev = head_.prev;
            head_.prev->next = firstMoved;
            lastMoved->next = &head_;
            head_.prev = lastMoved;
            size_ += moved;
        }
        // The rest is destroyed; its nodes, and those the other map had freed, are this map's now.
        for (Link* l = link; l != &other.head_;) {
            Link* next = l->next;
            static_cast<Node*>(l)->value.~value_type();
            GiveBack(static_cast<Node*>(l));
            l = next;
        }
        for (Link* l = other.freeNodes_; l;) {
            Link* next = l->next;
            GiveBack(static_cast<Node*>(l));
            l = next;
        }
        // The nodes of its last block that it never used stay unused until the block is freed.
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, other.blocks_.begin(), other.blocks_.end());
        if (blocks_.size() == other.blocks_.size()) usedInLast_ = blocks_.back().count;
        other.blocks_.clear();
        other.usedInLast_ = 0;
        other.freeNodes_ = nullptr;
        other.head_.prev = other.head_.next = &other.head_;
        other.size_ = 0;
        other.slots_.clear();
        return repeated;
    }

    size_t erase(const K& key) {
        Node* node = Find(key, hash_(key));
        if (!node) return 0;
        Remove(node);
        return 1;
    }
    iterator erase(const_iterator pos) {
        Link* next = pos.link_->next;
        Remove(static_cast<Node*>(pos.link_));
        return iterator(next);
    }
    // Removes every entry; the key index keeps its size, as a hash map keeps its buckets.
    void clear() {
        DestroyEntries();
        std::fill(slots_.begin(), slots_.end(), Slot{});
        FreeBlocks();
    }

    bool operator==(const OrderedMap& other) const {
        if (size() != other.size()) return false;
        auto a = begin();
        for (auto b = other.begin(); b != other.end(); ++a, ++b)
            if (!(a->first == b->first) || !(a->second == b->second)) return false;
        return true;
    }

private:
    // One entry of the key index: the node (none when the slot is free) and its key's hash.
    struct Slot {
        Node* node = nullptr;
        size_t hash = 0;
    };
    struct Block {
        Node* nodes;
        size_t count;
    };
    // Each block holds as many nodes as the map already has (so a map of n entries asks for about
    // log n blocks), up to about a megabyte: a large request makes the C library sort its freed small
    // blocks first, so few of them keep that work small.
    static constexpr size_t MinBlock = 8;
    static constexpr size_t MaxBlock = std::max<size_t>(MinBlock, (1024 * 1024) / sizeof(Node));

    // The index is at most three-quarters full.
    static size_t SlotsFor(size_t count) {
        if (count == 0) return 0;
        size_t slots = 8;
        while (slots * 3 < count * 4) slots *= 2;
        return slots;
    }
    // The slot a hash starts its search at (the hash is mixed first: std::hash of a number is the
    // number itself, whose low bits alone would crowd keys that are multiples of a power of two).
    size_t Home(size_t hash) const {
        uint64_t mixed = (uint64_t(hash) ^ (uint64_t(hash) >> 29)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> 32) & (slots_.size() - 1);
    }

    Node* Find(const K& key, size_t hash) const {
        if (slots_.empty()) return nullptr;
        size_t mask = slots_.size() - 1;
        for (size_t i = Home(hash);; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.node) return nullptr;
            if (slot.hash == hash && eq_(slot.node->value.first, key)) return slot.node;
        }
    }
    // Puts a node in the index unless the index holds its key already.
    bool PlaceIfNew(Node* node, size_t hash) {
        size_t mask = slots_.size() - 1;
        for (size_t i = Home(hash);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.node) {
                slot = {node, hash};
                return true;
            }
            if (slot.hash == hash && eq_(slot.node->value.first, node->value.first)) return false;
        }
    }
    void PutInIndex(Node* node, size_t hash) {
        size_t mask = slots_.size() - 1;
        size_t i = Home(hash);
        while (slots_[i].node) i = (i + 1) & mask;
        slots_[i] = {node, hash};
    }
    void Reindex(size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.node) PutInIndex(slot.node, slot.hash);
    }
    // Takes a node out of the index; later entries of its run move back so searches still find them.
    void TakeFromIndex(Node* node) {
        size_t mask = slots_.size() - 1;
        size_t i = Home(hash_(node->value.first));
        while (slots_[i].node != node) i = (i + 1) & mask;
        for (size_t j = (i + 1) & mask; slots_[j].node; j = (j + 1) & mask) {
            size_t home = Home(slots_[j].hash);
            // Slot j may fill the gap at i when its home does not lie in (i, j].
            bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{};
    }

    Node* TakeNode() {
        if (freeNodes_) {
            Node* node = static_cast<Node*>(freeNodes_);
            freeNodes_ = freeNodes_->next;
            return node;
        }
        if (blocks_.empty() || usedInLast_ == blocks_.back().count) {
            size_t count = std::clamp(size_, MinBlock, MaxBlock);
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<size_t>(8, blocks_.size() * 2));
            Node* nodes = std::allocator<Node>().allocate(count);
            blocks_.push_back({nodes, count});
            usedInLast_ = 0;
        }
        Node* node = blocks_.back().nodes + usedInLast_++;
        ::new (static_cast<void*>(node)) Node();
        return node;
    }
    void GiveBack(Node* node) {
        node->next = freeNodes_;
        freeNodes_ = node;
    }
    void Remove(Node* node) {
        TakeFromIndex(node);
        node->prev->next = node->next;
        node->next->prev = node->prev;
        node->value.~value_type();
        GiveBack(node);
        --size_;
    }

    void DestroyEntries() {
        for (Link* link = head_.next; link != &head_;) {
            Link* next = link->next;
            static_cast<Node*>(link)->value.~value_type();
            link = next;
        }
        head_.prev = head_.next = &head_;
        size_ = 0;
    }
    void FreeBlocks() {
        for (const Block& block : blocks_) std::allocator<Node>().deallocate(block.nodes, block.count);
        blocks_.clear();
        usedInLast_ = 0;
        freeNodes_ = nullptr;
    }
    void Release() {
        DestroyEntries();
        FreeBlocks();
        slots_.clear();
    }
    // Takes over another map's entries (which stay where they are) and leaves it empty.
    void Take(OrderedMap& other) noexcept {
        blocks_ = std::move(other.blocks_);
        slots_ = std::move(other.slots_);
        usedInLast_ = std::exchange(other.usedInLast_, 0);
        freeNodes_ = std::exchange(other.freeNodes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        if (size_ > 0) {
            head_.next = other.head_.next;
            head_.prev = other.head_.prev;
            head_.next->prev = &head_;
            head_.prev->next = &head_;
        }
        other.blocks_.clear();
        other.slots_.clear();
        other.head_.prev = other.head_.next = &other.head_;
    }

    Link head_;  // before the first entry and after the last
    size_t size_ = 0;
    std::vector<Slot> slots_;  // a power of two in size, or empty
    std::vector<Block> blocks_;
    size_t usedInLast_ = 0;        // nodes handed out from the last block
    Link* freeNodes_ = nullptr;    // erased nodes, linked through `next`, handed out again first
    [[no_unique_address]] Hash hash_;
    [[no_unique_address]] Eq eq_;
};

} // namespace foundation

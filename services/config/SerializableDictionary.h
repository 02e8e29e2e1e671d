// Maps that configuration assets can store: the JSON form holds two parallel arrays, `keys` and
// `values`, which a map fills before it is written and rebuilds itself from after it is read (and
// then drops). A map whose arrays are missing or of different lengths after a read is left as it
// was. Values the stored form cannot hold directly go inside a holder (Storage).
//
// A concrete map derives for its types and is described with the base named through an alias:
//   using StringStringBase = SerializableDictionary<std::string, std::string>;
//   struct StringStringSerializableDictionary : StringStringBase {};
//   BOOST_DESCRIBE_STRUCT(StringStringSerializableDictionary, (StringStringBase), ())
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <boost/describe.hpp>

#include "foundation/collections/OrderedMap.h"

namespace services {

template <class T, class U, class V, class Hash = std::hash<T>>
class SerializableDictionaryBase : public foundation::OrderedMap<T, U, Hash> {
public:
    using Map = foundation::OrderedMap<T, U, Hash>;

    SerializableDictionaryBase() = default;
    template <class M>
    explicit SerializableDictionaryBase(const M& dict) { CopyFrom(dict); }
    virtual ~SerializableDictionaryBase() = default;

    // The stored form; present only between a refresh for writing (or a read) and the rebuild.
    mutable std::optional<std::vector<T>> keys;
    mutable std::optional<std::vector<V>> values;

    template <class M>
    void CopyFrom(const M& dict) {
        this->clear();
        for (const auto& [k, v] : dict) this->insert_or_assign(k, v);
    }

    void OnBeforeSerialize() const {
        keys.emplace();
        values.emplace();
        keys->reserve(this->size());
        values->resize(this->size());
        size_t i = 0;
        for (const auto& [k, v] : *this) {
            keys->push_back(k);
            SetValue(*values, i++, v);
        }
    }

    void OnAfterDeserialize() {
        if (!keys || !values || keys->size() != values->size()) return;
        this->clear();
        for (size_t i = 0; i < keys->size(); ++i) this->insert_or_assign((*keys)[i], GetValue(*values, i));
        keys.reset();
        values.reset();
    }

protected:
    virtual void SetValue(std::vector<V>& storage, size_t i, const U& value) const = 0;
    virtual U GetValue(const std::vector<V>& storage, size_t i) const = 0;

    BOOST_DESCRIBE_CLASS(SerializableDictionaryBase, (), (keys, values), (), ())
};

// The holder of one stored value.
template <class U>
struct Storage {
    U data{};
};

// A map whose values are stored as they are.
template <class T, class U, class Hash = std::hash<T>>
class SerializableDictionary : public SerializableDictionaryBase<T, U, U, Hash> {
public:
    using SerializableDictionaryBase<T, U, U, Hash>::SerializableDictionaryBase;

protected:
    void SetValue(std::vector<U>& storage, size_t i, const U& value) const override { storage[i] = value; }
    U GetValue(const std::vector<U>& storage, size_t i) const override { return storage[i]; }

    using Base = SerializableDictionaryBase<T, U, U, Hash>;
    BOOST_DESCRIBE_CLASS(SerializableDictionary, (Base), (), (), ())
};

// A map whose values are stored inside holders V (deriving from Storage<U>).
template <class T, class U, class V, class Hash = std::hash<T>>
class SerializableHolderDictionary : public SerializableDictionaryBase<T, U, V, Hash> {
public:
    using SerializableDictionaryBase<T, U, V, Hash>::SerializableDictionaryBase;

protected:
    void SetValue(std::vector<V>& storage, size_t i, const U& value) const override {
        V holder;
        holder.data = value;
        storage[i] = std::move(holder);
    }
    U GetValue(const std::vector<V>& storage, size_t i) const override { return storage[i].data; }

    using Base = SerializableDictionaryBase<T, U, V, Hash>;
    BOOST_DESCRIBE_CLASS(SerializableHolderDictionary, (Base), (), (), ())
};

// A storable key-value pair.
template <class K, class V>
struct SerializableKeyValuePair {
    K key{};
    V value{};

    SerializableKeyValuePair() = default;
    SerializableKeyValuePair(K k, V v) : key(std::move(k)), value(std::move(v)) {}
    explicit SerializableKeyValuePair(const std::pair<const K, V>& pair) : key(pair.first), value(pair.second) {}
    explicit SerializableKeyValuePair(const std::pair<K, V>& pair) : key(pair.first), value(pair.second) {}

    const K& Key() const { return key; }
    void SetKey(K k) { key = std::move(k); }
    const V& Value() const { return value; }
    void SetValue(V v) { value = std::move(v); }

    std::pair<K, V> ToKeyValuePair() const { return {key, value}; }
    static SerializableKeyValuePair FromKeyValuePair(const std::pair<K, V>& pair) { return SerializableKeyValuePair(pair); }
};

} // namespace services

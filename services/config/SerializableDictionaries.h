// The concrete storable maps and pairs of the configuration assets, and the pair conversions.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/config/SerializableDictionary.h"

namespace services {

using StringStringSerializableDictionaryBase = SerializableDictionary<std::string, std::string>;
// Gives the string map a named type of its own. The inherited constructors let it be built from
// another map, whose entries are copied in.
class StringStringSerializableDictionary : public StringStringSerializableDictionaryBase {
public:
    using StringStringSerializableDictionaryBase::StringStringSerializableDictionaryBase;
    // The alias is needed here: the base list is split at commas, so the template written out
    // would read as two bases.
    BOOST_DESCRIBE_CLASS(StringStringSerializableDictionary, (StringStringSerializableDictionaryBase), (), (), ())
};

struct StringStringKeyValuePair : SerializableKeyValuePair<std::string, std::string> {
    // Declared explicitly because the two-argument constructor below suppresses the implicit
    // default one.
    StringStringKeyValuePair() = default;
    StringStringKeyValuePair(std::string k, std::string v) : SerializableKeyValuePair(std::move(k), std::move(v)) {}
};
// key and value come from the template base, which is not listed, so they are named directly.
BOOST_DESCRIBE_STRUCT(StringStringKeyValuePair, (), (key, value))

// Pair conversions over optional sequences: an absent sequence gives an absent result.
namespace SerializableKeyValuePairExtension {

template <class K, class V>
SerializableKeyValuePair<K, V> ToSerializableKeyValuePair(const std::pair<K, V>& pair) {
    return SerializableKeyValuePair<K, V>(pair);
}

// Order and repeated keys are kept, since nothing is looked up or merged. An empty sequence gives
// an empty result, not an absent one.
template <class K, class V>
std::optional<std::vector<SerializableKeyValuePair<K, V>>> ToSerializableKeyValuePairs(
    const std::optional<std::vector<std::pair<K, V>>>& pairs) {
    if (!pairs) return std::nullopt;
    std::vector<SerializableKeyValuePair<K, V>> out;
    // emplace_back can call the explicit pair constructor; push_back would need an implicit
    // conversion.
    for (auto& p : *pairs) out.emplace_back(p);
    return out;
}

template <class K, class V>
std::optional<std::vector<std::pair<K, V>>> ToKeyValuePairs(const std::optional<std::vector<SerializableKeyValuePair<K, V>>>& pairs) {
    if (!pairs) return std::nullopt;
    std::vector<std::pair<K, V>> out;
    for (auto& p : *pairs) out.push_back(p.ToKeyValuePair());
    return out;
}

// Repeated keys stay: (a,1), (b,2), (a,3) give a, b, a.
template <class K, class V>
std::optional<std::vector<K>> Keys(const std::optional<std::vector<SerializableKeyValuePair<K, V>>>& pairs) {
    if (!pairs) return std::nullopt;
    std::vector<K> out;
    for (auto& p : *pairs) out.push_back(p.key);
    return out;
}

// Positions match those of Keys, so the same three pairs give 1, 2, 3.
template <class K, class V>
std::optional<std::vector<V>> Values(const std::optional<std::vector<SerializableKeyValuePair<K, V>>>& pairs) {
    if (!pairs) return std::nullopt;
    std::vector<V> out;
    for (auto& p : *pairs) out.push_back(p.value);
    return out;
}

} // namespace SerializableKeyValuePairExtension

} // namespace services

// A dictionary that JSON can store: before it is written it mirrors its entries into two parallel
// lists, keyData and valueData (its stored form), and after they are read it rebuilds itself from
// them. Between those moments the dictionary is the truth and the lists may be stale.
//
// A concrete dictionary derives for its key and value types and is described with the base named
// through an alias (a comma inside the description's base list would split it):
//   using ScoreBase = SerializedDictionary<std::string, int>;
//   struct ScoreTable : ScoreBase {};
//   BOOST_DESCRIBE_STRUCT(ScoreTable, (ScoreBase), ())
#pragma once

#include <algorithm>
#include <vector>

#include <boost/describe.hpp>

#include "foundation/collections/OrderedMap.h"

namespace foundation {

template <class TKey, class TValue>
class SerializedDictionary : public OrderedMap<TKey, TValue> {
public:
    virtual ~SerializedDictionary() = default;

    // Mutable: refreshing the stored form does not change the dictionary.
    mutable std::vector<TKey> keyData;
    mutable std::vector<TValue> valueData;

    virtual void OnBeforeSerialize() const {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    // Pairs up the lists position by position; the longer list's surplus is dropped, and a key that
    // comes again replaces the earlier value.
    virtual void OnAfterDeserialize() {
        this->clear();
        size_t count = std::min(keyData.size(), valueData.size());
        for (size_t i = 0; i < count; ++i) this->insert_or_assign(keyData[i], valueData[i]);
    }

    BOOST_DESCRIBE_CLASS(SerializedDictionary, (), (keyData, valueData), (), ())
};

} // namespace foundation

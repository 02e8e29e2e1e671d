// A map whose values are held weakly: an entry whose value has gone reads as absent and is culled
// on the next change. An absent value is stored as a shared empty reference that always counts as
// alive. Nothing in the system makes one yet.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Console.h"
#include "platform/core/TypeName.h"

namespace services {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class Eq = std::equal_to<TKey>>
class StrongToWeakDictionary {
public:
    static inline bool VerboseDebug = false;

    StrongToWeakDictionary() { mGcWatch = std::make_shared<int>(0); }
    explicit StrongToWeakDictionary(Eq comparer) : mMap(0, Hash(), std::move(comparer)) { mGcWatch = std::make_shared<int>(0); }

    void Add(const TKey& key, const std::shared_ptr<TValue>& value) {
        if (!mMap.emplace(key, Entry{value, !value}).second) throw std::invalid_argument("An item with the same key has already been added.");
        CullIfNeeded();
    }
    void Put(const TKey& key, const std::shared_ptr<TValue>& value) {
        mMap.insert_or_assign(key, Entry{value, !value});
        CullIfNeeded();
    }
    bool Remove(const TKey& key) {
        CullIfNeeded();
        return mMap.erase(key) > 0;
    }
    bool TryGetValue(const TKey& key, std::shared_ptr<TValue>& value) const {
        auto it = mMap.find(key);
        if (it == mMap.end()) {
            value.reset();
            return false;
        }
        value = it->second.value.lock();
        return it->second.Alive();
    }
    std::vector<std::pair<TKey, std::shared_ptr<TValue>>> Pairs() const {
        std::vector<std::pair<TKey, std::shared_ptr<TValue>>> out;
        for (auto& [k, e] : mMap)
            if (e.Alive()) out.emplace_back(k, e.value.lock());
        return out;
    }
    std::vector<std::shared_ptr<TValue>> Values() const {
        std::vector<std::shared_ptr<TValue>> out;
        for (auto& [k, v] : Pairs()) out.push_back(v);
        return out;
    }
    size_t Count() const { return mMap.size(); }

    // Values go away when their last owner lets go, not at a collection: the watch has no owner,
    // so every change finds it gone and culls.
    void CullIfNeeded() {
        if (!mGcWatch.expired()) return;
        if (VerboseDebug)
            platform::Console::Info(std::string(platform::ShortTypeName(platform::QualifiedTypeName<TValue>())) +
                                    " StrongToWeakDict: GC has occurred. Start culling dict...");
        CullDeadEntries();
        mGcWatch = std::make_shared<int>(0);
    }
    void CullDeadEntries() {
        auto name = std::string(platform::ShortTypeName(platform::QualifiedTypeName<TValue>()));
        if (VerboseDebug) platform::Console::Info(name + " StrongToWeakDict: count BEFORE culling: " + std::to_string(mMap.size()));
        std::erase_if(mMap, [](const auto& entry) { return !entry.second.Alive(); });
        if (VerboseDebug) platform::Console::Info(name + " StrongToWeakDict: count AFTER culling: " + std::to_string(mMap.size()));
    }

private:
    struct Entry {
        std::weak_ptr<TValue> value;
        bool empty = false;  // stored as absent: always alive
        bool Alive() const { return empty || !value.expired(); }
    };
    std::unordered_map<TKey, Entry, Hash, Eq> mMap;
    std::weak_ptr<int> mGcWatch;
};

} // namespace services

// Copying, merging and text conversions of dictionaries. Every result is a fresh insertion-ordered
// map that keeps the order in which the inputs enumerate; a null input reads as an empty one.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "foundation/collections/OrderedMap.h"
#include "foundation/dictionary/DictionaryDetail.h"

namespace foundation {

class DictionaryExtension {
public:
    template <dictionary_detail::DictionaryLike Map>
    static dictionary_detail::OrderedCopy<Map> Copy(const Map* source) {
        dictionary_detail::OrderedCopy<Map> result;
        if (source == nullptr) return result;
        for (const auto& [key, value] : *source) result.try_emplace(key, value);
        return result;
    }
    template <dictionary_detail::DictionaryLike Map>
    static dictionary_detail::OrderedCopy<Map> Copy(const Map& source) {
        return Copy(&source);
    }

    // The first value seen for a key wins: `source` first, then the dictionaries in order; null
    // entries are skipped, and an empty list stands for a null one.
    template <dictionary_detail::DictionaryLike Map>
    static dictionary_detail::OrderedCopy<Map> Merge(const Map* source,
                                                     std::span<const std::type_identity_t<Map>* const> dictionaries) {
        auto result = Copy(source);
        for (const Map* dictionary : dictionaries) {
            if (dictionary == nullptr) continue;
            for (const auto& [key, value] : *dictionary) result.try_emplace(key, value);
        }
        return result;
    }
    template <dictionary_detail::DictionaryLike Map>
    static dictionary_detail::OrderedCopy<Map> Merge(
        const Map* source, std::initializer_list<const std::type_identity_t<Map>*> dictionaries) {
        return Merge(source, std::span<const Map* const>(dictionaries.begin(), dictionaries.size()));
    }

    // Each key's text form to its value. Two keys with one text form are a duplicate-key error.
    template <dictionary_detail::DictionaryLike Map>
    static OrderedMap<std::string, typename Map::mapped_type> ToGeneric(const Map* source) {
        OrderedMap<std::string, typename Map::mapped_type> result;
        if (source == nullptr) return result;
        for (const auto& [key, value] : *source)
            dictionary_detail::AddNew(result, dictionary_detail::TextOrEmpty(key), value);
        return result;
    }
    template <dictionary_detail::DictionaryLike Map>
    static OrderedMap<std::string, typename Map::mapped_type> ToGeneric(const Map& source) {
        return ToGeneric(&source);
    }

    // Each key's text form to its value's text form (nothing for a null value).
    template <dictionary_detail::DictionaryLike Map>
    static OrderedMap<std::string, std::optional<std::string>> ToStringVals(const Map* source) {
        OrderedMap<std::string, std::optional<std::string>> result;
        if (source == nullptr) return result;
        for (const auto& [key, value] : *source)
            dictionary_detail::AddNew(result, dictionary_detail::TextOrEmpty(key), dictionary_detail::TextOf(value));
        return result;
    }
    template <dictionary_detail::DictionaryLike Map>
    static OrderedMap<std::string, std::optional<std::string>> ToStringVals(const Map& source) {
        return ToStringVals(&source);
    }

    // The text form of the value under `key`; nothing when the key is absent or its value null.
    template <dictionary_detail::DictionaryLike Map>
        requires std::is_convertible_v<const std::string&, typename Map::key_type>
    static std::optional<std::string> TryGetString(const Map& source, const std::string& key) {
        auto it = source.find(key);
        if (it == source.end()) return std::nullopt;
        return dictionary_detail::TextOf(it->second);
    }

    // One line, "{k1=v1,k2=v2}" in enumeration order; null keys and values give empty text.
    template <dictionary_detail::DictionaryLike Map>
    static std::string ToDebugString(const Map& dictionary) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, value] : dictionary) {
            if (!first) text += ',';
            first = false;
            text += dictionary_detail::TextOrEmpty(key);
            text += '=';
            text += dictionary_detail::TextOrEmpty(value);
        }
        text += '}';
        return text;
    }
};

} // namespace foundation

// Look-up-or-create on a dictionary, plain and asynchronous: the cache step of the user-data store
// and of the feature controllers.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "foundation/dictionary/DictionaryDetail.h"
#include "platform/async/Task.h"

namespace foundation {

namespace dictionary_detail {

template <class T> struct IsTask : std::false_type {};
template <class T> struct IsTask<platform::Task<T>> : std::true_type {};

template <class F>
using FactoryResult = std::decay_t<std::invoke_result_t<F&>>;

// A factory of the value itself. A dictionary of tasks takes its tasks through this form too.
template <class F, class Map>
concept ValueFactory = std::invocable<F&> &&
                       std::convertible_to<std::invoke_result_t<F&>, typename Map::mapped_type> &&
                       (!IsTask<FactoryResult<F>>::value ||
                        std::same_as<FactoryResult<F>, std::decay_t<typename Map::mapped_type>>);

// A factory of a task of the value. The task hands back a copy of the stored value, so the value
// type must be copyable.
template <class F, class Map>
concept TaskFactory = std::invocable<F&> && IsTask<FactoryResult<F>>::value &&
                      std::copy_constructible<typename Map::mapped_type> &&
                      !std::same_as<FactoryResult<F>, std::decay_t<typename Map::mapped_type>> &&
                      std::convertible_to<typename FactoryResult<F>::value_type, typename Map::mapped_type>;

} // namespace dictionary_detail

class DictionaryExtensions {
public:
    // The value under `key`; when absent, `valueFunc` is called once and its result stored. If
    // `valueFunc` adds `key` itself, the store fails with the duplicate-key error.
    template <dictionary_detail::DictionaryLike Map, class F>
        requires dictionary_detail::ValueFactory<F, Map>
    static typename Map::mapped_type& GetOrAdd(Map& dictionary, const typename Map::key_type& key, F valueFunc) {
        if (auto it = dictionary.find(key); it != dictionary.end()) return it->second;
        typename Map::mapped_type value = valueFunc();
        return dictionary_detail::AddNew(dictionary, key, std::move(value));
    }

    // The same with a factory that returns a task. Presence is tested once, before the wait: two
    // overlapping calls for one absent key both run their factory, and the later to finish fails
    // with the duplicate-key error. `dictionary` must outlive the returned task.
    template <dictionary_detail::DictionaryLike Map, class F>
        requires dictionary_detail::TaskFactory<F, Map>
    static platform::Task<typename Map::mapped_type> GetOrAdd(Map& dictionary, typename Map::key_type key,
                                                              F valueFunc) {
        if (auto it = dictionary.find(key); it != dictionary.end()) co_return it->second;
        auto task = valueFunc();
        co_await task;
        // Read through Result() rather than the await: a factory may hand out a task that others
        // await as well, and its value must stay for them.
        typename Map::mapped_type value = task.Result();
        co_return dictionary_detail::AddNew(dictionary, std::move(key), std::move(value));
    }
};

} // namespace foundation

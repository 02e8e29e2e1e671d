/*
 * Exercises DictionaryExtensions::GetOrAdd in its two forms: with a factory that returns a value
 * and with one that returns a Task. The typed suite repeats its tests on three map types, while
 * the async tests use one unordered and one ordered map. TaskCompletionSource lets the async tests
 * finish a factory's task by hand, so the state of the map can be checked both before and after
 * that moment. What the tests pin down is how often the factory runs, what ends up stored, and how
 * failures reach the caller.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "foundation/collections/OrderedMap.h"
#include "foundation/dictionary/DictionaryExtensions.h"
#include "platform/async/Task.h"

using foundation::DictionaryExtensions;
using foundation::dictionary_detail::DuplicateKeyException;
using platform::Task;
using platform::TaskCompletionSource;

namespace {

// Empty on purpose: the fixture only carries the map type, and each test builds its own TypeParam.
template <class Map>
class GetOrAddTest : public ::testing::Test {};

using MapTypes = ::testing::Types<std::map<std::string, std::shared_ptr<int>>,
                                  std::unordered_map<std::string, std::shared_ptr<int>>,
                                  foundation::OrderedMap<std::string, std::shared_ptr<int>>>;
TYPED_TEST_SUITE(GetOrAddTest, MapTypes);

} // namespace

TYPED_TEST(GetOrAddTest, CallsTheFactoryOnlyForAnAbsentKey) {
    TypeParam cache;
    int calls = 0;
    // make(v) gives a factory rather than a value, so calls rises only when GetOrAdd really runs
    // it. A negative v makes the factory return a null pointer.
    auto make = [&calls](int v) {
        return [&calls, v] {
            ++calls;
            return v < 0 ? std::shared_ptr<int>() : std::make_shared<int>(v);
        };
    };

    auto& first = DictionaryExtensions::GetOrAdd(cache, "a", make(1));
    EXPECT_EQ(calls, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(&first, &cache.find("a")->second);  // the stored value itself

    auto& again = DictionaryExtensions::GetOrAdd(cache, "a", make(2));
    EXPECT_EQ(calls, 1);
    // Had make(2) run and replaced the entry, this pointer would differ.
    EXPECT_EQ(again.get(), first.get());

    // A null result is stored like any other, so the next call finds it.
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(cache, "null", make(-1)), nullptr);
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(cache, "null", make(3)), nullptr);
    // One run for "a" and one for "null"; make(2) and make(3) were never invoked.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.size(), 2u);
}

TYPED_TEST(GetOrAddTest, FactoryFailuresAddNothing) {
    TypeParam cache;
    // The factory's own exception type comes through, and no placeholder entry is left behind.
    EXPECT_THROW(DictionaryExtensions::GetOrAdd(cache, "a",
                                                []() -> std::shared_ptr<int> { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_TRUE(cache.empty());

    // A factory that stores the key itself makes the add fail; its own entry stays.
    try {
        DictionaryExtensions::GetOrAdd(cache, "a", [&cache] {
            // The key is still absent while the factory runs, so 7 goes in here. The add of 8 that
            // follows collides instead of overwriting.
            cache.try_emplace("a", std::make_shared<int>(7));
            return std::make_shared<int>(8);
        });
        ADD_FAILURE() << "expected a duplicate-key error";
    } catch (const DuplicateKeyException& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
    }
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(*cache.find("a")->second, 7);
}

TEST(GetOrAddAsync, PresentKeyCompletesAtOnceAndAbsentKeyWaitsForTheFactory) {
    std::unordered_map<int, std::string> cache{{1, "one"}};
    int calls = 0;
    TaskCompletionSource<std::string> source;
    auto factory = [&] {
        ++calls;
        return source.GetTask();
    };

    // With a factory that returns a task, the result is a task too, even for a key that is
    // present.
    auto present = DictionaryExtensions::GetOrAdd(cache, 1, factory);
    ASSERT_TRUE(present.IsCompletedSuccessfully());
    EXPECT_EQ(present.Result(), "one");
    EXPECT_EQ(calls, 0);

    auto absent = DictionaryExtensions::GetOrAdd(cache, 2, factory);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(absent.IsCompleted());
    // Nothing marks the key as pending, so a second call made now would run its factory as well.
    EXPECT_FALSE(cache.contains(2));
    // The waiting call continues inside TrySetResult: the checks below need no frame or scheduler
    // to run first.
    source.TrySetResult("two");
    ASSERT_TRUE(absent.IsCompletedSuccessfully());
    EXPECT_EQ(absent.Result(), "two");
    EXPECT_EQ(cache.at(2), "two");
    // The factory's task keeps its value for anyone else awaiting it.
    EXPECT_EQ(source.GetTask().Result(), "two");
}

TEST(GetOrAddAsync, FailuresReachTheCallerAndAddNothing) {
    foundation::OrderedMap<std::string, int> cache;

    TaskCompletionSource<int> failing;
    auto failed = DictionaryExtensions::GetOrAdd(cache, "a", [&] { return failing.GetTask(); });
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);

    // This factory throws before it has a task to give. The exception still arrives in the
    // returned task, not at the call.
    auto thrown = DictionaryExtensions::GetOrAdd(cache, "a", []() -> Task<int> { throw std::logic_error("no"); });
    EXPECT_TRUE(thrown.IsFaulted());
    EXPECT_TRUE(cache.empty());

    // Two overlapping calls for one absent key: both factories run, the first to finish wins.
    TaskCompletionSource<int> slow, fast;
    auto late = DictionaryExtensions::GetOrAdd(cache, "k", [&] { return slow.GetTask(); });
    auto early = DictionaryExtensions::GetOrAdd(cache, "k", [&] { return fast.GetTask(); });
    fast.TrySetResult(1);
    // By now "k" holds 1, so adding 2 fails and only the late caller sees the error.
    slow.TrySetResult(2);
    EXPECT_EQ(early.Result(), 1);
    EXPECT_TRUE(late.IsFaulted());
    EXPECT_THROW(late.Result(), DuplicateKeyException);
    EXPECT_EQ(cache.at("k"), 1);
}

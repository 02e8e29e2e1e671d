/*
 * Lets a caller ask for a setting before the remote values are in and get it by callback. The
 * static functions differ in type alone: each hands WaitThenSet its setter, its default and a
 * lambda that calls the matching virtual getter. WaitThenSet waits for IsConfigFetchedSucceed,
 * reads once and calls the setter once. The tasks are let go with Forget, so the caller gets no
 * handle to await or cancel.
 */
#include "services/remoteconfig/IRemoteConfig.h"

#include "platform/async/Awaitables.h"
#include "platform/async/Task.h"

namespace services {

namespace {

// Takes its parameters by value: a coroutine keeps them in its own frame, whereas a reference to
// the caller's key could be dead by the time the wait ends.
template <class T, class Get>
platform::Task<> WaitThenSet(std::shared_ptr<IRemoteConfig> self, std::string key, std::function<void(T)> setter,
                             T defaultValue, Get get) {
    // The bare pointer stays good during the wait because the parameter self lives in the frame
    // and shares ownership; self must not be null, as the condition calls through it.
    IRemoteConfig* config = self.get();
    co_await platform::WaitUntil([config] { return config->IsConfigFetchedSucceed(); });
    // The default still counts after a successful fetch, for example when the fetched values lack
    // the key.
    setter(get(*config, key, defaultValue));
}

} // namespace

// The setter may run long after this call has returned, so whatever it captures must still be
// alive then.
void IRemoteConfig::GetRemoteConfigStringValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                    std::function<void(std::string)> setter, const std::string& defaultValue) {
    WaitThenSet<std::string>(std::move(self), key, std::move(setter), defaultValue,
                             [](IRemoteConfig& c, const std::string& k, const std::string& d) { return c.GetRemoteConfigStringValue(k, d); })
        .Forget();
}

void IRemoteConfig::GetRemoteConfigBoolValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                  std::function<void(bool)> setter, bool defaultValue) {
    WaitThenSet<bool>(std::move(self), key, std::move(setter), defaultValue,
                      [](IRemoteConfig& c, const std::string& k, bool d) { return c.GetRemoteConfigBoolValue(k, d); })
        .Forget();
}

void IRemoteConfig::GetRemoteConfigLongValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                  std::function<void(int64_t)> setter, int64_t defaultValue) {
    WaitThenSet<int64_t>(std::move(self), key, std::move(setter), defaultValue,
                         [](IRemoteConfig& c, const std::string& k, int64_t d) { return c.GetRemoteConfigLongValue(k, d); })
        .Forget();
}

void IRemoteConfig::GetRemoteConfigDoubleValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                    std::function<void(double)> setter, double defaultValue) {
    WaitThenSet<double>(std::move(self), key, std::move(setter), defaultValue,
                        [](IRemoteConfig& c, const std::string& k, double d) { return c.GetRemoteConfigDoubleValue(k, d); })
        .Forget();
}

// With FirebaseRemoteConfigMobile behind self, a remote "3000000000" does not fit 32 bits and the
// setter receives defaultValue.
void IRemoteConfig::GetRemoteConfigIntValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                 std::function<void(int32_t)> setter, int32_t defaultValue) {
    WaitThenSet<int32_t>(std::move(self), key, std::move(setter), defaultValue,
                         [](IRemoteConfig& c, const std::string& k, int32_t d) { return c.GetRemoteConfigIntValue(k, d); })
        .Forget();
}

void IRemoteConfig::GetRemoteConfigFloatValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                   std::function<void(float)> setter, float defaultValue) {
    WaitThenSet<float>(std::move(self), key, std::move(setter), defaultValue,
                       [](IRemoteConfig& c, const std::string& k, float d) { return c.GetRemoteConfigFloatValue(k, d); })
        .Forget();
}

} // namespace services

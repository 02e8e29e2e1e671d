// The contract every caller reads remote settings through: typed reads by key with the caller's
// default, and waiting reads that call back once remote values are in (polling once per frame,
// with no time limit: when no fetch succeeds in the run, the setter is never called).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/describe.hpp>

namespace services {

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;

    virtual bool IsConfigFetchedSucceed() const = 0;
    virtual std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) = 0;
    virtual int64_t GetRemoteConfigLongValue(const std::string& key, int64_t defaultValue) = 0;
    virtual double GetRemoteConfigDoubleValue(const std::string& key, double defaultValue) = 0;
    virtual int32_t GetRemoteConfigIntValue(const std::string& key, int32_t defaultValue) = 0;
    virtual float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) = 0;

    // The waiting reads share one body. `self` must be the object itself (the routine holds it, so
    // the object outlives the wait).
    static void GetRemoteConfigStringValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                std::function<void(std::string)> setter, const std::string& defaultValue);
    static void GetRemoteConfigBoolValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                              std::function<void(bool)> setter, bool defaultValue);
    static void GetRemoteConfigLongValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                              std::function<void(int64_t)> setter, int64_t defaultValue);
    static void GetRemoteConfigDoubleValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                                std::function<void(double)> setter, double defaultValue);
    static void GetRemoteConfigIntValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                             std::function<void(int32_t)> setter, int32_t defaultValue);
    static void GetRemoteConfigFloatValueAsync(std::shared_ptr<IRemoteConfig> self, const std::string& key,
                                               std::function<void(float)> setter, float defaultValue);
};
BOOST_DESCRIBE_STRUCT(IRemoteConfig, (), ())

class IInGameRemoteConfig : public IRemoteConfig {};
BOOST_DESCRIBE_STRUCT(IInGameRemoteConfig, (IRemoteConfig), ())

// Raised at most once per run, after the remote values have been fetched and activated.
// The service does not pass ownership: the pointer is for reading during the raise.
struct RemoteConfigFetchedSucceededSignal {
    IRemoteConfig* RemoteConfig;
    explicit RemoteConfigFetchedSucceededSignal(IRemoteConfig* remoteConfig) : RemoteConfig(remoteConfig) {}
};

// A placeholder that claims fetched values and answers the defaults; bound nowhere.
class DummyRemoteConfig : public IRemoteConfig {
public:
    bool IsConfigFetchedSucceed() const override { return true; }
    std::string GetRemoteConfigStringValue(const std::string&, const std::string&) override { return ""; }
    bool GetRemoteConfigBoolValue(const std::string&, bool defaultValue) override { return defaultValue; }
    int64_t GetRemoteConfigLongValue(const std::string&, int64_t defaultValue) override { return defaultValue; }
    double GetRemoteConfigDoubleValue(const std::string&, double defaultValue) override { return defaultValue; }
    int32_t GetRemoteConfigIntValue(const std::string&, int32_t defaultValue) override { return defaultValue; }
    float GetRemoteConfigFloatValue(const std::string&, float defaultValue) override { return defaultValue; }
};
BOOST_DESCRIBE_STRUCT(DummyRemoteConfig, (IRemoteConfig), ())

} // namespace services

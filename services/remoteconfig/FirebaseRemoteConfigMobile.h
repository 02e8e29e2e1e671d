// The live remote-configuration service: a scene component that, when it starts, checks the SDK's
// dependencies, fetches once (cache expiration zero), activates what the fetch brought and raises
// RemoteConfigFetchedSucceededSignal once. Until then every read answers the caller's default.
// A fetch whose own task failed activates nothing, whatever the last-fetch information of an
// earlier fetch says. No retry: a run fetches at most once.
#pragma once

#include <memory>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/Installer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace services {

class FirebaseRemoteConfigMobile : public platform::Cloneable<FirebaseRemoteConfigMobile>,
                                   public IRemoteConfig,
                                   public platform::di::IInitializable {
public:
    using InjectMethod = platform::di::Deps<foundation::ILogService, platform::di::SignalBus>;
    void Construct(std::shared_ptr<foundation::ILogService> logService, std::shared_ptr<platform::di::SignalBus> bus);

    void Initialize() override {}
    void Start() override;

    void InitFirebase();
    void FetchDataAsync();
    void FetchComplete(const platform::Task<>& fetchTask);
    bool HasKey(const std::string& key) const;

    bool IsConfigFetchedSucceed() const override { return isConfigFetchedSucceed; }
    std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) override;
    bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) override;
    int64_t GetRemoteConfigLongValue(const std::string& key, int64_t defaultValue) override;
    double GetRemoteConfigDoubleValue(const std::string& key, double defaultValue) override;
    int32_t GetRemoteConfigIntValue(const std::string& key, int32_t defaultValue) override;
    float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) override;

private:
    void Activate(std::string fetchTime);

    std::shared_ptr<foundation::ILogService> logger;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    bool isConfigFetchedSucceed = false;

public:
    BOOST_DESCRIBE_CLASS(FirebaseRemoteConfigMobile, (IRemoteConfig, platform::di::IInitializable), (), (), ())
};

// Binds the remote-configuration service on an object of its own, created when the container starts.
class RemoteConfigInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

// The typed text reads the service and the ad settings share.
namespace RemoteValueParsing {
// Integers: optional sign, surrounding blanks allowed; the whole text must be the number.
bool TryParseLong(const std::string& text, int64_t& value);
bool TryParseInt(const std::string& text, int32_t& value);
// Decimal numbers in the invariant form, exponent allowed.
bool TryParseDouble(const std::string& text, double& value);
bool TryParseFloat(const std::string& text, float& value);
// "true" or "false" in any letter case, surrounding blanks allowed.
bool TryParseBool(const std::string& text, bool& value);
} // namespace RemoteValueParsing

} // namespace services

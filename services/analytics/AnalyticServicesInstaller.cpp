/*
 * Registers the analytics layer in the dependency container and, in the same call, builds the
 * stopwatch manager on a game object of its own. The configuration is bound as a factory, so the
 * lookup of the game's settings runs when the container asks for it and not during installation.
 * The trackers bound here subscribe to the event and user-id signals in their base constructor,
 * which is why those signals are declared alongside them.
 */
#include "services/analytics/AnalyticServicesInstaller.h"

#include "foundation/binding/BindingUtils.h"
#include "foundation/config/PlinthConfig.h"
#include "platform/context/EngineProviders.h"
#include "platform/engine/GameObject.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/SessionController.h"
#include "services/analytics/UnScaleInGameStopWatchManager.h"

namespace services {

void AnalyticServicesInstaller::InstallBindings() {
    auto& c = Container();
    c.Bind<AnalyticConfig>()
        .FromMethod([](platform::di::DiContainer& container) {
            std::shared_ptr<AnalyticConfig> config;
            // Without a PlinthConfig in the container, or without an analytics entry in it, config
            // stays null and the fallback below supplies a default object, so this factory does
            // not return null.
            if (auto plinth = container.TryResolve<foundation::PlinthConfig>()) config = plinth->GetGameConfig<AnalyticConfig>();
            // Without the entry the trackers run with empty settings (the attribution one stays unready).
            return config ? config : std::make_shared<AnalyticConfig>();
        })
        .AsCached();
    c.Bind<IAnalyticServices>().To<AnalyticServices>().AsCached();
    c.Bind<DeviceInfo>().AsCached();
    c.Bind<SessionController>()
        .FromProvider<SessionController>(platform::NewComponentOnNewGameObject<SessionController>())
        .AsSingle()
        .NonLazy();
    foundation::BindingUtils::BindAllDerivedTypes<BaseTracker>(c, true, false);
    c.Bind<AnalyticsEventCustomizationConfig>().AsCached();
    c.DeclareSignal<EventTrackedSignal>();
    c.DeclareSignal<SetUserIdSignal>();
    c.DeclareSignal<AdRevenueSignal>();

    auto& object = platform::GameObject::Create(UnScaleInGameStopWatchManager::ObjectName);
    auto manager = object.AddComponent<UnScaleInGameStopWatchManager>();
    platform::DontDestroyOnLoad(object);
    // The object owns the component; the container only hands it out.
    c.Bind<UnScaleInGameStopWatchManager>()
        .FromInstance(std::shared_ptr<UnScaleInGameStopWatchManager>(&*manager, [](UnScaleInGameStopWatchManager*) {}))
        .AsSingle();
}

} // namespace services

// The feature template installed into a project container on top of the kit's root installer, as
// the game's project installer does it: what is bound, in which order and how; the signals; the
// deep-link listener's place among the initialise hooks; the debug-device log gate; the trackers'
// naming tables from the event factory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "features/ads/FeatureAdsServices.h"
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "features/analytics/FeatureAnalyticHandler.h"
#include "features/analytics/FeatureBaseAnalyticEventFactory.h"
#include "features/analytics/TallmarkAnalyticEventFactory.h"
#include "features/components/FeatureToastController.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/debug/FeatureDummyLog.h"
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/iap/FeatureIapServices.h"
#include "features/installers/FeaturesInstaller.h"
#include "features/installers/GameFeaturesSetting.h"
#include "features/preload/FeaturePreLoadServices.h"
#include "features/rewarddispatch/FeatureRewardExecutors.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "features/services/FeatureDeepLinkService.h"
#include "features/services/FeatureScreenShowServices.h"
#include "features/services/FeatureSoundServices.h"
#include "features/services/FeatureVibrateServices.h"
#include "features/signals/FeatureSignals.h"
#include "features/states/FeatureStateSignals.h"
#include "features/tests/AdsFacadeSupport.h"
#include "features/tests/FeatureProjectFixture.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "foundation/localization/LocalizationService.h"
#include "foundation/log/LogService.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/Binder.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "services/RegisterTypes.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/purchase/DummyIapServices.h"
#include "services/purchase/IIapServices.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"
#include "services/remoteconfig/RemoteConfigSetting.h"
#include "ui/RegisterTypes.h"
#include "ui/root/KeystoneInstaller.h"

namespace fit {

// A game's own screen-show hook and world-item factory, which the services installer must find.
class TestScreenShow : public features::FeatureBaseScreenShow {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    explicit TestScreenShow(std::shared_ptr<foundation::ILogService> logger) : FeatureBaseScreenShow(std::move(logger)) {}
    // No presenter has the type void, so this hook belongs to no screen of its own; the tests need
    // it found, built with a logger and bound, not shown.
    const std::type_info& ScreenPresenter() const override { return typeid(void); }
    void OnProcessScreenShow() override {}
    BOOST_DESCRIBE_CLASS(TestScreenShow, (features::FeatureBaseScreenShow), (), (), ())
};

class TestItemFactory : public features::IFeatureBaseItemFactory {
    BOOST_DESCRIBE_CLASS(TestItemFactory, (features::IFeatureBaseItemFactory), (), (), ())
};

// Writes its name into a shared list when its initialise hook runs.
class InitRecorder : public platform::di::IInitializable {
public:
    // Keeps a pointer to the caller's list, not a copy. The list has to live until the container
    // has started, because Initialize writes through that pointer.
    InitRecorder(std::vector<std::string>& log, std::string name) : log_(&log), name_(std::move(name)) {}
    void Initialize() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};
// The two recorders are separate types, not two instances of one, because an execution order is
// given per type: VeryLateRecorder gets one while this class stays at the default.
class LateRecorder : public InitRecorder {
    using InitRecorder::InitRecorder;
};
class VeryLateRecorder : public InitRecorder {
    using InitRecorder::InitRecorder;
};

} // namespace fit

namespace {

using features::FeatureDummyLog;
using platform::di::Binding;
using platform::di::Scope;

// Builds a project container the way a game does and takes it down again. A test calls
// StartProject for a running project, or Install alone when it wants to look at the bindings or
// add its own before the start. The type registry, engine, asset system and application are
// global, so SetUp and TearDown must leave them as other tests expect.
class FeaturesInstallerTest : public featuretest::FeatureProjectTest {
protected:
    // Resets what an earlier test may have left in the engine and asset system before the base
    // fixture builds on them. The registrations follow the base SetUp and must come before any
    // Install, since the installer can only find a game's own hooks and factories through the
    // registry.
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        FeatureProjectTest::SetUp();
        auto& registry = platform::TypeRegistry::Instance();
        ui::RegisterTypes(registry);
        services::RegisterTypes(registry);
        // The hook takes a logger, so it is registered together with its dependency list; the item
        // factory below takes nothing and needs only a plain registration.
        platform::di::RegisterInjectable<fit::TestScreenShow>(registry);
        registry.Register<fit::TestItemFactory>();
        // mkdtemp replaces the six X characters in place, so the text has to be a writable string,
        // and after the call it holds the real folder name. The folder gives each test its own
        // persistent data.
        std::string pattern = (std::filesystem::temp_directory_path() / "features-installer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataFolder = pattern;
        platform::Application::SetPersistentDataPath(dataFolder);
        // Tests that put "dev-a" on the debug list count on this identifier; the log gate tests
        // set their own before they start the project.
        platform::SystemInfo::SetDeviceUniqueIdentifier("dev-a");
    }
    // Goes from the outside in: the container first, while the scene and the types its services
    // use still exist, then the scene, the base fixture, the registry and the data folder.
    void TearDown() override {
        if (container) container->Dispose();
        container.reset();
        // The scene objects go first: their components end the routines they started.
        platform::Engine::Reset();
        FeatureProjectTest::TearDown();
        auto& registry = platform::TypeRegistry::Instance();
        // The layer registers no hooks or item factories of its own: only this test's go.
        registry.RetireConcreteTypesAssignableTo(typeid(features::FeatureBaseScreenShow));
        // The registry outlives the test, so a factory or hook left in it would be picked up by
        // the installer in the next test and show up among that test's bindings.
        registry.RetireConcreteTypesAssignableTo(typeid(features::IFeatureBaseItemFactory));
        // A test may have retired the event factory; the layer's registration brings it back.
        features::RegisterTypes(registry);
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        std::filesystem::remove_all(dataFolder);
    }

    // The game's project container: the kit's root installer, then the feature template.
    void Install() {
        // A test may install more than once. The earlier container is disposed before the new one
        // is made, so two projects never run side by side. Player preferences are not touched
        // here, which is what lets a second start see what the first one stored.
        if (container) container->Dispose();
        container = platform::di::DiContainer::Create();
        container->Install<ui::KeystoneInstaller>();
        // Counted between the two installers, so that the binding test can begin its search behind
        // what the kit bound for itself.
        kitBindings = container->Bindings().size();
        // The toast controller is handed over as an install argument. It is an empty reference
        // unless the test has set it beforehand.
        container->Install<features::FeaturesInstaller>(toast);
    }
    // Install and start stay separate steps because bindings and subscriptions that are to take
    // part in the start have to be made between them.
    void StartProject() {
        Install();
        container->Start();
    }

    std::filesystem::path dataFolder;
    platform::Ref<features::FeatureToastController> toast;
    size_t kitBindings = 0;
};

// ---- what FeaturesInstaller binds ----

enum class As { Self, Interfaces, InterfacesAndSelf, Contract };

// One row of the binding table: the type that is built, the contracts it is reached by, its scope
// and whether it is created at the start. The contract field counts only for As::Contract and is
// void otherwise.
struct Expected {
    std::type_index type;
    As as;
    // Without a value the scope is not compared.
    std::optional<Scope> scope;
    bool nonLazy;
    std::type_index contract = typeid(void);
    // True for a binding that applies only under a condition. The table loop checks that the
    // condition is there but does not resolve such a row.
    bool conditional = false;
};

// A row for a type bound as itself, as its interfaces or as both; To below makes the row for a
// type bound to one named contract.
template <class T>
Expected E(As as, std::optional<Scope> scope, bool nonLazy) {
    return Expected{typeid(T), as, scope, nonLazy};
}
template <class C, class T>
Expected To(Scope scope, bool nonLazy) {
    return Expected{typeid(T), As::Contract, scope, nonLazy, typeid(C)};
}

// Works out the contracts a row should be bound under. Contract gives the named one alone, Self
// the type alone, Interfaces what the registry lists for the type, and InterfacesAndSelf that list
// plus the type. The type must already be registered when this runs. The result is sorted because
// the test sorts the binding's contracts as well, so the order in which interfaces are declared
// plays no part in the comparison.
std::vector<std::type_index> ContractsOf(const Expected& e) {
    std::vector<std::type_index> out;
    if (e.as == As::Contract) return {e.contract};
    if (e.as != As::Self)
        for (auto* i : platform::TypeRegistry::Instance().Get(e.type).interfaces) out.push_back(i->id);
    if (e.as != As::Interfaces) out.push_back(e.type);
    std::sort(out.begin(), out.end());
    return out;
}

// Labels a row in the failure trace, so that a failed check inside the loop says which binding it
// was about.
std::string Describe(const Expected& e) {
    return platform::di::NameOfType(e.type) + (e.as == As::Contract ? " as " + platform::di::NameOfType(e.contract) : "");
}

// Walks the container's bindings once from front to back against a table, then checks what
// selected contracts resolve to and which signals are declared. Adding, moving or changing a
// binding in the template means changing the table at the same place.
TEST_F(FeaturesInstallerTest, EveryBindingIsMadeInOrderAndResolvesWithEverySignalDeclared) {
    // The component has to exist before the project starts, because Install passes the reference
    // on and the table expects it to be bound and resolvable.
    auto& shown = platform::GameObject::Create("Toasts");
    toast = shown.AddComponent<features::FeatureToastController>();
    StartProject();
    EXPECT_EQ(platform::Application::targetFrameRate(), features::FeaturesInstaller::TargetFrameRate);

    using namespace features;
    const auto cached = Scope::Cached, single = Scope::Single;
    // Written out by hand because E has no argument for the condition. The row stands twice in the
    // table, once per tracker, and needs two separate bindings: the search goes on behind the
    // first hit and cannot find the same one again.
    Expected trackerNames{typeid(services::AnalyticsEventCustomizationConfig), As::Self, std::nullopt, false};
    trackerNames.conditional = true;
    // The sequence of the rows is itself checked. Other bindings may stand between two rows
    // without failing the test, but two rows may not change places.
    const std::vector<Expected> expected = {
        // the purchase layer
        To<services::IIapServices, services::DummyIapServices>(cached, true),
        // the feature services, then the log gate
        E<FeatureDataState>(As::Self, cached, true),
        E<FeatureSoundServices>(As::Self, cached, false),
        E<FeatureScreenShowServices>(As::InterfacesAndSelf, cached, false),
        E<fit::TestScreenShow>(As::InterfacesAndSelf, cached, true),
        E<FeatureFlyingAnimationController>(As::Self, cached, true),
        To<IFeatureVibrationService, FeatureVibrateServices>(cached, false),
        E<FeatureHandleSoundWhenOpenAdsServices>(As::Self, cached, true),
        E<FeatureAddCurrencyExecutor>(As::InterfacesAndSelf, cached, true),
        E<FeatureAddItemExecutor>(As::InterfacesAndSelf, cached, true),
        E<FeatureRemoveAdsRewardExecutor>(As::InterfacesAndSelf, cached, true),
        E<FeatureRewardHandler>(As::InterfacesAndSelf, cached, true),
        E<platform::Ref<FeatureToastController>>(As::Self, cached, true),
        E<fit::TestItemFactory>(As::InterfacesAndSelf, cached, true),
        E<FeaturePreLoadServices>(As::InterfacesAndSelf, cached, true),
        E<foundation::LocalizationService>(As::Self, cached, true),
        E<FeatureListDebugDevicesFromRemoteConfig>(As::InterfacesAndSelf, cached, true),
        To<foundation::ILogService, FeatureDummyLog>(single, true),
        // the player records
        E<FeatureUserDataManager>(As::Self, cached, false),
        E<FeatureInventoryDataControllerData>(As::InterfacesAndSelf, cached, false),
        // the outside services
        E<services::AdServicesConfig>(As::InterfacesAndSelf, cached, false),
        To<services::IAnalyticServices, services::AnalyticServices>(cached, false),
        E<services::FirebaseRemoteConfigMobile>(As::InterfacesAndSelf, cached, true),
        E<services::ThirdPartiesConfig>(As::Self, single, false),
        E<services::RemoteConfigSetting>(As::Self, single, false),
        E<GameFeaturesSetting>(As::Self, single, false),
        E<Tallmark::TallmarkAnalyticEventFactory>(As::InterfacesAndSelf, cached, true),
        trackerNames,
        trackerNames,
        // the ads facade, the deep-link listener, the purchase facade
        E<FeatureAnalyticHandler>(As::InterfacesAndSelf, cached, false),
        E<FeatureAdsServices>(As::InterfacesAndSelf, cached, false),
        E<FeatureDeepLinkService>(As::Interfaces, single, true),
        E<FeatureIapServices>(As::InterfacesAndSelf, cached, true),
    };

    const auto& bindings = container->Bindings();
    // Index from which the next row is searched. It only moves forward.
    size_t at = kitBindings;
    for (const auto& e : expected) {
        SCOPED_TRACE(Describe(e));
        auto wanted = ContractsOf(e);
        // A binding matches when both the built type and the whole set of contracts agree. After a
        // hit at index 40 the next search starts at 41, so a binding made too early is not found
        // even though it exists, and the row fails.
        auto found = std::find_if(bindings.begin() + static_cast<std::ptrdiff_t>(at), bindings.end(), [&](const auto& b) {
            auto contracts = b->Contracts();
            std::sort(contracts.begin(), contracts.end());
            return b->InstanceType() == e.type && contracts == wanted;
        });
        // Has to stop the test, since the iterator is dereferenced right below.
        ASSERT_NE(found, bindings.end()) << "not bound, or bound out of order";
        const Binding& b = **found;
        at = static_cast<size_t>(found - bindings.begin()) + 1;
        if (e.scope) {
            EXPECT_EQ(b.scope, *e.scope);
        }
        EXPECT_EQ(b.nonLazy, e.nonLazy);
        EXPECT_EQ(b.HasCondition(), e.conditional);
        // A row bound by its interfaces alone cannot be resolved by its own type, and a
        // conditional one is not meant for a plain request, so both are left out here.
        if (!e.conditional && e.as != As::Interfaces) {
            EXPECT_NE(container->Resolve(e.as == As::Contract ? e.contract : e.type), nullptr);
        }
    }
    // The kit's log service is gone; everything resolved from the gate on gets the silent log.
    EXPECT_NE(dynamic_cast<FeatureDummyLog*>(container->Resolve<foundation::ILogService>().get()), nullptr);
    // The container holds a reference object, so the comparison goes through it to the component:
    // it must be the one made in this scene, not another controller.
    EXPECT_EQ(container->Resolve<platform::Ref<FeatureToastController>>()->Get(), toast.Get());
    // Asking twice must give the same object, which is what the cached scope promises.
    EXPECT_EQ(container->Resolve<IFeatureVibrationService>(), container->Resolve<IFeatureVibrationService>());
    // The configuration assets are the very instances loaded from their resource paths.
    EXPECT_EQ(container->Resolve<services::ThirdPartiesConfig>(),
              platform::Resources::Load<services::ThirdPartiesConfig>(services::ThirdPartiesConfig::ResourcePath));
    EXPECT_EQ(container->Resolve<services::RemoteConfigSetting>(),
              platform::Resources::Load<services::RemoteConfigSetting>(services::RemoteConfigSetting::ResourcePath));
    auto setting = container->Resolve<GameFeaturesSetting>();
    EXPECT_EQ(setting, platform::Resources::Load<GameFeaturesSetting>(GameFeaturesSetting::ResourcePath));
    EXPECT_FALSE(setting->enableIAP);
    EXPECT_TRUE(setting->autoRequestATT);
    // Each tracker got its own table from the one event factory.
    auto factory = container->Resolve<Tallmark::TallmarkAnalyticEventFactory>();
    // The factory is bound under its interface as well as itself, and a second factory there would
    // leave open whose tables the trackers use.
    EXPECT_EQ(container->ResolveAll<IFeatureBaseAnalyticEventFactory>().size(), 1u);
    // Compares addresses, not contents, so an equal copy of the table would fail. It also means
    // the factory has to hand out the same table object on each call.
    EXPECT_EQ(container->Resolve<services::FirebaseAnalyticTracker>()->CustomEventKeys(),
              &factory->FireBaseAnalyticsEventCustomizationConfig()->CustomEventKeys);
    EXPECT_EQ(container->Resolve<services::AppsflyerTracker>()->CustomEventKeys(),
              &factory->AppsFlyerAnalyticsEventCustomizationConfig()->CustomEventKeys);
    // A fixed count: adding or dropping an ignored event for this tracker needs this number
    // changed too.
    EXPECT_EQ(container->Resolve<services::AppsflyerTracker>()->IgnoreEvents()->size(), 9u);

    auto& bus = container->Signals();
    // Collected into one vector so that a failure prints all the flags at once; the position of a
    // false one tells which signal is undeclared.
    const std::vector<bool> declared = {
        bus.IsDeclared<services::RemoteConfigFetchedSucceededSignal>(), bus.IsDeclared<FeatureTutorialCompletionSignal>(),
        bus.IsDeclared<FeatureOnNotEnoughCurrencySignal>(),   bus.IsDeclared<FeatureOnUpdateCurrencySignal>(),
        bus.IsDeclared<FeatureLevelStartedSignal>(),          bus.IsDeclared<FeatureLevelEndedSignal>(),
        bus.IsDeclared<FeatureLevelSkippedSignal>(),          bus.IsDeclared<FeatureOnRemoveAdsSucceedSignal>(),
        bus.IsDeclared<FeatureOnUpdateBannerStateSignal>(),   bus.IsDeclared<FeaturePreProcessButtonClickSignal>(),
        bus.IsDeclared<FeaturePostProcessButtonClickSignal>(), bus.IsDeclared<FeatureManuallyPreloadSignal>(),
        bus.IsDeclared<FeatureManuallyChangeStateSignal>(),   bus.IsDeclared<FeatureDeepLinkActiveSignal>()};
    // 14 is the number of entries above. Vectors of different length never compare equal, so an
    // entry added there needs this number raised.
    EXPECT_EQ(declared, std::vector<bool>(14, true));
    // The game's state machine declares these two.
    EXPECT_FALSE(bus.IsDeclared<FeatureOnStateEnterSignal>());
    EXPECT_FALSE(bus.IsDeclared<FeatureOnStateExitSignal>());
}

// The game's project installer runs the two installers and the project starts and runs.
TEST_F(FeaturesInstallerTest, TheKitAndTheFeatureTemplateStartAProjectThatRunsAndDisposes) {
    // Puts the identifier from SetUp on the debug list, which keeps the real log service. With the
    // silent log nothing the services write would reach the console, and the check for failures
    // below would pass without having seen anything.
    platform::PlayerPrefs::SetString("DebugDevices", "dev-a");
    ASSERT_NO_THROW(StartProject());
    // Starting alone would miss errors from routines and delayed work, which show only as frames
    // go by.
    platform::FrameLoop::Main().RunFrames(240);
    // The packaged kit configuration has no analytics entry, so the attribution tracker, whose
    // developer key is an empty setting there, reports that it cannot start; nothing else fails.
    std::vector<std::string> failures;
    // Errors and exceptions are gathered into one list, so a failure prints all of their texts
    // together.
    for (auto type : {platform::LogType::Error, platform::LogType::Exception})
        for (auto& text : console.Texts(type))
            if (text.find("Appsflyer DevKey not found") == std::string::npos) failures.push_back(text);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The loading screen's first steps work on the started project: the player's data loads.
    auto load = container->Resolve<features::FeatureUserDataManager>()->LoadUserData();
    // The load gets 60 frames at most, and the test stops if it is still running, because the
    // result is read next.
    ASSERT_TRUE(platform::FrameLoop::Main().RunUntil([&] { return load.IsCompleted(); }, 60));
    // Reading the result rethrows the error of a failed load, so this checks success and not just
    // completion.
    EXPECT_NO_THROW(load.Result());
    // TearDown disposes the same container once more, so Dispose has to bear a second call.
    EXPECT_NO_THROW(container->Dispose());
}

// The hooks and the signal write into one list, so the positions in it give the order in which
// they ran.
TEST_F(FeaturesInstallerTest, TheDeepLinkListenerInitialisesAfterEveryOtherService) {
    std::vector<std::string> log;
    // Set before the start, as when a link launches the game: the listener finds it while it
    // initialises and raises the signal from there.
    platform::Application::SetAbsoluteURL("groovlin://cold-start");
    Install();
    // Bound after the template, one with the default order and one with a very late order.
    container->Bind<platform::di::IInitializable>().FromInstance(std::make_shared<fit::LateRecorder>(log, "late")).AsCached();
    container->Bind<platform::di::IInitializable>()
        .FromInstance(std::make_shared<fit::VeryLateRecorder>(log, "very late"))
        .AsCached();
    // One below the highest order there is, which leaves just one greater value. A listener with a
    // lower order would be heard before "very late" and change the list.
    container->BindExecutionOrder<fit::VeryLateRecorder>(std::numeric_limits<int32_t>::max() - 1);
    // The signal is raised during the start, so a subscription made afterwards would miss it.
    auto heard = container->Signals().Subscribe<features::FeatureDeepLinkActiveSignal>(
        [&](const features::FeatureDeepLinkActiveSignal& s) { log.push_back(s.Url); });
    container->Start();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "very late", "groovlin://cold-start"}));
}

// ---- the debug-device log gate ----

TEST_F(FeaturesInstallerTest, OnlyADeviceListedExactlyKeepsTheLogService) {
    // One device against one stored list. A list without a value means that the key does not exist
    // at all, which differs from an empty list.
    struct Case {
        std::optional<std::string> list;
        std::string device;
        bool silent;
    };
    // The identifier has to equal an entry character for character: " dev-b" fails for its leading
    // blank and "DEV-B" for its case. A trailing comma must not spoil the entries in front of it.
    const std::vector<Case> cases = {
        {std::nullopt, "dev-b", true},  // a first run: nothing stored yet
        {"dev-a,dev-b", "dev-b", false},
        {"dev-a,dev-b", " dev-b", true},
        {"dev-a,dev-b", "DEV-B", true},
        {"dev-a,dev-b,", "dev-b", false},  // an empty last entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.list ? *c.list : "(none)") + " / '" + c.device + "'");
        // The preference is written or removed before the start, because that is when the gate
        // makes its choice. Removing it explicitly keeps the first row independent of what was
        // stored before.
        if (c.list) platform::PlayerPrefs::SetString("DebugDevices", *c.list);
        else platform::PlayerPrefs::DeleteKey("DebugDevices");
        platform::SystemInfo::SetDeviceUniqueIdentifier(c.device);
        StartProject();
        auto logService = container->Resolve<foundation::ILogService>();
        // Both casts are checked, so a third kind of log service would fail either way.
        EXPECT_EQ(dynamic_cast<FeatureDummyLog*>(logService.get()) != nullptr, c.silent);
        EXPECT_EQ(dynamic_cast<foundation::LogService*>(logService.get()) != nullptr, !c.silent);
        // What the services write reaches the console only on a debug device.
        console.Clear();
        // A link makes the listener write a log line, which shows that the services themselves
        // were given the chosen log and not just whoever resolves it later.
        platform::Application::ActivateDeepLink("groovlin://level");
        EXPECT_EQ(console.Contains("Feature OnDeepLinkActivated: groovlin://level"), !c.silent);
    }
}

// The log service is chosen once per start. A fetched list is stored but does not swap the log of
// the running project, so the device becomes a debug device with the second StartProject.
TEST_F(FeaturesInstallerTest, AListFetchedDuringARunCountsFromTheNextStart) {
    platform::SystemInfo::SetDeviceUniqueIdentifier("dev-b");
    StartProject();
    // The signal carries a pointer to this object, so it has to live while the signal is handled.
    adstest::KeyedRemoteConfig remote;
    remote.values["DebugDevices"] = "dev-a,dev-b";
    container->Signals().Fire(services::RemoteConfigFetchedSucceededSignal(&remote));
    EXPECT_NE(dynamic_cast<FeatureDummyLog*>(container->Resolve<foundation::ILogService>().get()), nullptr);
    // The new container knows nothing of the old one; the list can reach it only through the
    // player preferences that the first project wrote.
    StartProject();
    EXPECT_NE(dynamic_cast<foundation::LogService*>(container->Resolve<foundation::ILogService>().get()), nullptr);
}

// ---- the trackers' naming tables ----

TEST_F(FeaturesInstallerTest, WithoutAnEventFactoryTheTrackersKeepTheEmptyTables) {
    // Must come before Install, which looks for the factory in the registry while it binds.
    platform::TypeRegistry::Instance().RetireConcreteTypesAssignableTo(typeid(features::FeatureBaseAnalyticEventFactory));
    // Installation completes (starting would stop at the analytics handler, which needs a factory).
    ASSERT_NO_THROW(Install());
    EXPECT_TRUE(container->ResolveAll<features::IFeatureBaseAnalyticEventFactory>().empty());
    // One table serves both trackers here, and the address checks below show that each holds that
    // very object and not a null pointer or a copy.
    auto tables = container->ResolveAll<services::AnalyticsEventCustomizationConfig>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(container->Resolve<services::FirebaseAnalyticTracker>()->CustomEventKeys(), &tables[0]->CustomEventKeys);
    EXPECT_EQ(container->Resolve<services::AppsflyerTracker>()->CustomEventKeys(), &tables[0]->CustomEventKeys);
    EXPECT_TRUE(tables[0]->IgnoreEvents.empty());
}

} // namespace

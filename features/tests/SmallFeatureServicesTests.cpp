/*
 * Checks three services that turn an outside event into an effect: a shown screen runs matching
 * hooks, a vibration request reaches the haptics library if the setting allows it, and a deep link
 * becomes a signal. Where the container is used, a test declares its signals and bindings first,
 * calls `Start`, and then fires events. Results are read from logs that outlive a single object,
 * namely the list behind `Heard`, the recorded haptic calls and the captured console. The first
 * two are shared by the whole process, so the fixture clears them before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/services/FeatureDeepLinkService.h"
#include "features/services/FeatureScreenShowServices.h"
#include "features/services/FeatureVibrateServices.h"
#include "features/signals/FeatureSignals.h"
#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/sdk/haptics/HapticPatterns.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/views/BaseView.h"

namespace smallservices {

class ShopView : public platform::Cloneable<ShopView, ui::BaseView> {};

// Two presenters of the same class name in different namespaces, and one of another name.
namespace kit {
class ShopPresenter : public ui::BaseScreenPresenter<ShopView> {
public:
    // Null is enough here because the tests use a presenter solely for its runtime class name.
    ShopPresenter() : BaseScreenPresenter(nullptr) {}
    platform::Task<> BindData() override { return platform::CompletedTask(); }
};
} // namespace kit
namespace game {
class ShopPresenter : public ui::BaseScreenPresenter<ShopView> {
public:
    ShopPresenter() : BaseScreenPresenter(nullptr) {}
    platform::Task<> BindData() override { return platform::CompletedTask(); }
};
class HomePresenter : public ui::BaseScreenPresenter<ShopView> {
public:
    HomePresenter() : BaseScreenPresenter(nullptr) {}
    platform::Task<> BindData() override { return platform::CompletedTask(); }
};
} // namespace game

// The container creates the hooks itself, so they report into this shared list instead of one
// passed in by a test. Being a function-local static, it is built on first use.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// One template gives a separate hook class per presenter, so several can be bound to the same
// interface. Each hook names the presenter it waits for and notes that name when it runs.
template <class TPresenter>
class Hook : public features::FeatureBaseScreenShow {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    explicit Hook(std::shared_ptr<foundation::ILogService> log) : FeatureBaseScreenShow(std::move(log)) {}
    const std::type_info& ScreenPresenter() const override { return typeid(TPresenter); }
    // The class name is written without its namespace, which is why hooks for same-named
    // presenters cannot be told apart in the list.
    void OnProcessScreenShow() override { Heard().push_back(ui::RuntimeClassName(typeid(TPresenter))); }
};

// Sets up the type registry, then a container with just the log service bound. The container is
// left unstarted so that each test can add its own bindings before calling `Start`.
class SmallFeatureServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        features::RegisterTypes(registry);
        platform::Application::Reset();
        platform::sdk::HapticPatterns::Reset();
        Heard().clear();
        container = platform::di::DiContainer::Create();
        container->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    }
    void TearDown() override {
        // A test may already have disposed and released the container, so it can be null here.
        if (container) container->Dispose();
        container.reset();
        platform::Application::Reset();
        platform::sdk::HapticPatterns::Reset();
    }

    std::shared_ptr<platform::di::DiContainer> container;
    platform::ConsoleCapture console;
};

TEST_F(SmallFeatureServicesTest, AScreenShowHookRunsForEveryShownPresenterOfItsClassName) {
    container->DeclareSignal<ui::ScreenShowSignal>();
    // Both hooks are bound to one interface, and the service has to pick the right one for each
    // shown screen.
    container->Bind<features::IFeatureScreenShow>().To<Hook<kit::ShopPresenter>>().AsCached();
    container->Bind<features::IFeatureScreenShow>().To<Hook<game::HomePresenter>>().AsCached();
    // Nothing in this test asks for the service, so it must be created eagerly; otherwise no one
    // would be listening when the first signal is fired.
    container->BindInterfacesAndSelfTo<features::FeatureScreenShowServices>().AsCached().NonLazy();
    container->Start();
    auto& bus = *container->Resolve<platform::di::SignalBus>();

    // Another namespace's class of the same name counts: names are compared, not types.
    bus.Fire(ui::ScreenShowSignal{std::make_shared<game::ShopPresenter>()});
    EXPECT_EQ(Heard(), std::vector<std::string>{"ShopPresenter"});
    bus.Fire(ui::ScreenShowSignal{std::make_shared<game::HomePresenter>()});
    bus.Fire(ui::ScreenShowSignal{std::make_shared<kit::ShopPresenter>()});
    // Each signal adds exactly one line, so the hook that does not match stays silent.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"ShopPresenter", "HomePresenter", "ShopPresenter"}));
}

TEST_F(SmallFeatureServicesTest, VibrationPlaysOnlyWhileTheSettingIsOn) {
    using features::IFeatureVibrationPresetType;
    using platform::sdk::HapticPatterns;
    foundation::SoundSetting sound;
    auto settingData = std::make_shared<features::FeatureUserSettingData>();
    // The controller shares `settingData` with the test, so flipping the flag below takes effect
    // on the next call without rebuilding the service.
    auto settings = std::make_shared<features::FeatureUserSettingDataControllerData>(settingData, sound);
    features::FeatureVibrateServices vibration(settings);

    // Off: nothing plays, and a value that is no preset is not even looked at.
    settingData->IsVibrationEnable = false;
    vibration.PlayPresetType(IFeatureVibrationPresetType::HeavyImpact);
    vibration.PlayPresetType(static_cast<IFeatureVibrationPresetType>(42));
    vibration.PlayEmphasis(0.5f, 1.0f);
    vibration.PlayConstant(0.2f, 0.3f, 1.5f);
    // Empty after all four calls, and the value 42 did not throw either: the setting is checked
    // before the preset is converted.
    EXPECT_TRUE(HapticPatterns::Calls().empty());

    settingData->IsVibrationEnable = true;
    // `None` is among them because it is passed on like any other preset, not swallowed.
    for (auto preset : {IFeatureVibrationPresetType::None, IFeatureVibrationPresetType::Selection,
                        IFeatureVibrationPresetType::LightImpact, IFeatureVibrationPresetType::SoftImpact})
        vibration.PlayPresetType(preset);
    vibration.PlayEmphasis(0.5f, 1.0f);
    vibration.PlayConstant(0.2f, 0.3f, 1.5f);
    EXPECT_EQ(HapticPatterns::CallTexts(),
              (std::vector<std::string>{"PlayPreset None", "PlayPreset Selection", "PlayPreset LightImpact",
                                        "PlayPreset SoftImpact", "PlayEmphasis 0.5 1", "PlayConstant 0.2 0.3 1.5"}));
    for (int outside : {-2, 9}) {
        // A plain throw check would not see the message, and the message must name the offending
        // parameter.
        try {
            vibration.PlayPresetType(static_cast<IFeatureVibrationPresetType>(outside));
            ADD_FAILURE() << outside << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("vibrationPresetType"), std::string::npos);
        }
    }
    // Four presets, one emphasis and one constant make six, so the two refused values sent nothing
    // to the library.
    EXPECT_EQ(HapticPatterns::Calls().size(), 6u);
}

// Counts the deep-link signals and notes what the other initialise hooks saw.
struct LinkProbe : platform::di::IInitializable {
    using Inject = platform::di::Deps<platform::di::SignalBus>;
    // Subscribes during construction, before any initialise hook runs, so no link sent from such a
    // hook can be missed. The callback captures `this`, so the probe must stay at one address; the
    // container holds it by shared pointer.
    explicit LinkProbe(std::shared_ptr<platform::di::SignalBus> bus)
        : links(bus->Subscribe<features::FeatureDeepLinkActiveSignal>(
              [this](const features::FeatureDeepLinkActiveSignal& s) { urls.push_back(s.Url); })) {}
    void Initialize() override { linksSeenAtInitialize = urls.size(); }
    std::vector<std::string> urls;
    // Starts at a value no run produces, so a hook that was not called cannot pass for one that
    // saw zero links.
    size_t linksSeenAtInitialize = 99;
    // Declared after `urls` on purpose: members are built in order and destroyed in reverse, so
    // the callback cannot run while the list it writes to does not exist.
    platform::Subscription links;
};

TEST_F(SmallFeatureServicesTest, DeepLinksOfAColdStartAndWhileRunningBecomeSignals) {
    // Set before the container starts, as if the link itself had launched the application.
    platform::Application::SetAbsoluteURL("groovlin://level/3");
    container->DeclareSignal<features::FeatureDeepLinkActiveSignal>();
    container->BindInterfacesAndSelfTo<features::FeatureDeepLinkService>().AsSingle().NonLazy();
    // The high order number makes the service initialise late. If it ran before the probe, the
    // probe would already have seen one link in its own hook.
    container->BindExecutionOrder<features::FeatureDeepLinkService>(1000);
    // Bound under the interface so that its initialise hook is called, and under its own class so
    // that the test can resolve that same single object.
    container->Bind<platform::di::IInitializable, LinkProbe>().To<LinkProbe>().AsSingle().NonLazy();
    container->Start();
    auto probe = container->Resolve<LinkProbe>();
    // The cold-start link comes once, after the other initialise hooks.
    EXPECT_EQ(probe->linksSeenAtInitialize, 0u);
    EXPECT_EQ(probe->urls, std::vector<std::string>{"groovlin://level/3"});
    EXPECT_TRUE(console.Contains("Feature OnDeepLinkActivated: groovlin://level/3"));

    platform::Application::ActivateDeepLink("groovlin://shop");
    EXPECT_EQ(probe->urls, (std::vector<std::string>{"groovlin://level/3", "groovlin://shop"}));

    // Once the service is gone, a link reaches nothing of it.
    container->Dispose();
    // Clearing the pointer makes `TearDown` skip a second disposal. The probe lives on through the
    // test's own pointer and can still be read.
    container.reset();
    platform::Application::ActivateDeepLink("groovlin://later");
    EXPECT_EQ(probe->urls.size(), 2u);
}

} // namespace smallservices

// Shared support of the ads facade tests: the signals the facade and its neighbours use declared on
// one bus, remote settings the test sets by key, a scriptable ad service, and the facade built over
// them with its tick hook on the frame loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/ads/FeatureAdsServices.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/signals/FeatureSignals.h"
#include "features/tests/FeatureUiFixture.h"
#include "foundation/application/ApplicationSignals.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "services/ads/AdSignals.h"
#include "services/purchase/PurchaseSignals.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/IRemoteConfig.h"
#include "services/remoteconfig/RemoteConfigSetting.h"
#include "platform/engine/GameObject.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/views/UIScreenTransition.h"

namespace adstest {

// Declares T unless the bus already has it (a screen-flow install may have declared it).
template <class T>
void Declare(platform::di::SignalBus& bus) {
    // Asking first makes a repeated declaration harmless, so the list below can be run on a bus
    // where some other installer has already declared part of it.
    if (!bus.IsDeclared<T>()) bus.DeclareSignal<T>();
}

// SetUp runs this on the fresh bus before a config or facade exists, so a test may subscribe or
// fire before its first Start. A signal that a test needs beyond this list has to be declared by
// that test, as the break-ads test does for the two popup signals.
inline void DeclareFacadeSignals(platform::di::SignalBus& bus) {
    using namespace services;
    Declare<BannerAdPresentedSignal>(bus);
    Declare<MRecAdLoadedSignal>(bus);
    Declare<InterstitialAdDisplayedFailedSignal>(bus);
    Declare<InterstitialAdDisplayedSignal>(bus);
    Declare<InterstitialAdClosedSignal>(bus);
    Declare<InterstitialAdCalledSignal>(bus);
    Declare<InterstitialAdEligibleSignal>(bus);
    Declare<RewardInterstitialAdCalledSignal>(bus);
    Declare<RewardInterstitialAdClosedSignal>(bus);
    Declare<RewardedAdDisplayedSignal>(bus);
    Declare<RewardedAdEligibleSignal>(bus);
    Declare<RewardedAdCalledSignal>(bus);
    Declare<RewardedAdOfferSignal>(bus);
    Declare<RewardedAdClosedSignal>(bus);
    Declare<RewardedAdShowFailedSignal>(bus);
    Declare<AppOpenFullScreenContentOpenedSignal>(bus);
    Declare<AppOpenFullScreenContentClosedSignal>(bus);
    Declare<AppOpenEligibleSignal>(bus);
    Declare<AppOpenCalledSignal>(bus);
    Declare<RemoteConfigFetchedSucceededSignal>(bus);
    Declare<OnStartDoingIAPSignal>(bus);
    Declare<OnIAPPurchaseSuccessSignal>(bus);
    Declare<OnIAPPurchaseFailedSignal>(bus);
    Declare<foundation::ApplicationPauseSignal>(bus);
    Declare<foundation::UserDataLoadedSignal>(bus);
    Declare<ui::ScreenShowSignal>(bus);
    Declare<ui::ScreenCloseSignal>(bus);
    Declare<features::FeatureOnRemoveAdsSucceedSignal>(bus);
    Declare<features::FeatureOnUpdateBannerStateSignal>(bus);
    Declare<features::FeatureLevelStartedSignal>(bus);
}

// Remote values by key (after a fetch); keys it does not hold read as their defaults.
class KeyedRemoteConfig : public services::IRemoteConfig {
public:
    std::map<std::string, std::string> values;
    // The fetch counts as done from the beginning, so no test has to stage one; Start fills the
    // values before the config is initialised over them.
    bool IsConfigFetchedSucceed() const override { return true; }
    std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) override {
        auto it = values.find(key);
        // The comparison is exact: "true" gives true, while "True", "1" and an empty string all
        // give false. The default applies just when the key is absent, not when its text is
        // unexpected.
        return it == values.end() ? defaultValue : it->second == "true";
    }
    int64_t GetRemoteConfigLongValue(const std::string& key, int64_t defaultValue) override {
        auto it = values.find(key);
        // A held value must begin with a number that fits the type. std::stoll throws on text such
        // as "abc" or on overflow, and the default does not step in for a key that is present.
        return it == values.end() ? defaultValue : std::stoll(it->second);
    }
    double GetRemoteConfigDoubleValue(const std::string& key, double defaultValue) override {
        auto it = values.find(key);
        // As with the integer getters, unparsable text throws instead of falling back to the
        // default.
        return it == values.end() ? defaultValue : std::stod(it->second);
    }
    int32_t GetRemoteConfigIntValue(const std::string& key, int32_t defaultValue) override {
        auto it = values.find(key);
        // Parsing stops at the first character that does not belong to an integer, so "2.5" reads
        // as 2 here but as 2.5 through the double getter.
        return it == values.end() ? defaultValue : std::stoi(it->second);
    }
    float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : std::stof(it->second);
    }
};

// An ad service whose readiness the test decides; it writes every show it is asked for.
class ScriptedAds : public services::IAdServices {
public:
    // This name travels into the ad info of the called signal, where the interstitial test expects
    // to find "scripted".
    std::string AdPlatform() const override { return "scripted"; }
    bool IsAdsInitialized() const override { return initialized; }
    // The position is dropped from the record; a 320 by 50 request is written as
    // "ShowBannerAd(320x50)".
    void ShowBannerAd(services::BannerAdsPosition, int width, int height) override {
        calls.push_back("ShowBannerAd(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
    void HideBannedAd() override { calls.push_back("HideBannedAd"); }
    void DestroyBannerAd() override { calls.push_back("DestroyBannerAd"); }
    // The placement is ignored: one flag answers for all of them, so a refusal tied to a placement
    // must come from the facade's own rules.
    bool IsInterstitialAdReady(const std::string&) override { return interReady; }
    void ShowInterstitialAd(const std::string& place) override { calls.push_back("ShowInterstitialAd(" + place + ")"); }
    bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
    // Neither callback runs here. Both are kept so that the test decides when, and in which way,
    // the ad ends, even after the facade has been stopped. A second show replaces the callbacks of
    // the first.
    void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()> onFailed) override {
        calls.push_back("ShowRewardedAd(" + place + ")");
        completed = std::move(onCompleted);
        failed = std::move(onFailed);
    }
    void RemoveAds() override {
        // The flag stays set for as long as this object lives, across repeated Starts, because the
        // fixture reuses the same service. A test that loops over cases has to put it back itself.
        removed = true;
        calls.push_back("RemoveAds");
    }
    bool IsRemoveAds() const override { return removed; }

    // The defaults describe a service that can show everything at once, so a test changes just the
    // flag its case is about.
    bool initialized = true, interReady = true, rewardedReady = true, removed = false;
    // Entries stay in the order of the calls and pile up over several Starts; tests clear the list
    // between cases when they compare it whole.
    std::vector<std::string> calls;
    // Both are empty until a rewarded show is requested. Calling an empty std::function throws,
    // hence the tests assert that one is set before they run it.
    std::function<void()> completed, failed;
};

// A log service that keeps its lines: the scene's, to tell them from the facade's own.
class RecordingLog : public foundation::ILogService {
public:
    // The level is dropped and the text is copied into a string, so a line stays valid after the
    // caller's buffer is gone. The other methods store into the same list, which keeps one order
    // across all kinds of message.
    void Log(std::string_view line, foundation::LogLevel) override { lines.emplace_back(line); }
    void LogWithColor(std::string_view line, std::optional<platform::Color>) override { lines.emplace_back(line); }
    void Warning(std::string_view line) override { lines.emplace_back(line); }
    void Error(std::string_view line) override { lines.emplace_back(line); }
    void Exception(const std::exception& e) override { lines.emplace_back(e.what()); }
    // The extra text is dropped; both overloads store just what() so the same exception reads the
    // same through either.
    void Exception(const std::exception& e, std::string_view) override { lines.emplace_back(e.what()); }
    // Matches a whole line, not a part of one: after "abc" was logged, asking for "ab" gives
    // false.
    bool Has(std::string_view line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Declared ahead so the fixture can hold a shared_ptr to it. The full type is needed only where
// the object is made, in MakeLevelController further down.
struct LevelControllerParts;

// The facade over scripted ads and remote values, ticked every frame.
class FacadeTest : public ::testing::Test {
protected:
    // The order matters: the engine and project context are cleared first so nothing from an
    // earlier test remains, then the bus gets its signals, and the scene is registered before it
    // is loaded by name. The facade is not built here; each test calls Start once it has set the
    // fields that Start reads.
    void SetUp() override {
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
        bus = std::make_shared<platform::di::SignalBus>();
        // Start hands this same bus to every config and facade of the test, so subscriptions made
        // before Start hear the facade too.
        DeclareFacadeSignals(*bus);
        // The scene the facade runs under: its container's log service takes the lines the facade
        // writes through the feature helpers.
        platform::SceneManager::RegisterScene("AdsFacadeScene", [log = sceneLog](platform::Scene) {
            // The scene function captures the log pointer by value and not the fixture, so it
            // shares ownership of the log that a test can read through sceneLog.
            auto context = platform::GameObject::Create("SceneContext").AddComponent<platform::SceneContext>();
            context->installers.push_back(
                [log](platform::di::DiContainer& c) { c.Bind<foundation::ILogService>().FromInstance(log); });
        });
        // Loading by name needs the registration above to have happened.
        platform::SceneManager::LoadScene("AdsFacadeScene");
    }
    // The facade is stopped while the frame loop and bus it was attached to are still in place.
    // Step and time scale are put back next, since tests change both and a failed ASSERT can leave
    // a test before it restores them itself. The engine and project context go last.
    void TearDown() override {
        Stop();
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Time::SetTimeScale(1);
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
    }

    // Builds and initialises the facade with `remote` values; `openTime` is the count of starts.
    void Start(std::map<std::string, std::string> remoteValues = {}, int openTime = 1) {
        // Ending the previous run first lets a test call Start in a loop without two facades
        // ticking on the same loop and answering the same signals.
        Stop();
        // Remote values, config and data records are new for each Start, so watched-ad counts
        // begin again. The ad service, third-party settings, toast and screen manager are carried
        // over, with whatever an earlier case left in them.
        remote = std::make_shared<KeyedRemoteConfig>();
        remote->values = std::move(remoteValues);
        auto setting = std::make_shared<services::RemoteConfigSetting>();
        // Called by hand before the config receives the setting, as no engine object does it here.
        setting->OnEnable();
        config = std::make_shared<services::AdServicesConfig>(bus, remote, setting);
        config->Initialize();
        adsRecord = std::make_shared<features::FeatureAdsData>();
        sessionRecord = std::make_shared<features::FeatureGameSessionData>();
        // The number of starts selects the first-ad delay: with 30 set for the first start and 20
        // for a new session, a value of 1 waits 30 seconds and 2 waits 20.
        sessionRecord->OpenTime = openTime;
        levelRecord = std::make_shared<features::FeatureUserLevelData>();
        // Copied at this point, so a test sets currentLevel before Start; a later change does not
        // reach the record.
        levelRecord->CurrentLevel = currentLevel;
        // The facade gets a log service of its own, separate from sceneLog, which is bound in the
        // scene's container. When adServices is empty the scripted service is the single one.
        // MakeLevelController reads levelRecord, which is why the record is filled above.
        facade = std::make_shared<features::FeatureAdsServices>(
            std::make_shared<foundation::LogService>(), config, bus,
            adServices.empty() ? std::vector<std::shared_ptr<services::IAdServices>>{ads} : adServices, mrecs, std::make_shared<features::FeatureAdsControllerData>(adsRecord),
            std::make_shared<features::FeatureGameSessionControllerData>(sessionRecord, *bus), aoas, toast, MakeLevelController(),
            thirdParties, screenManager, collapsible);
        // Initialised before the tick is hooked up, so no frame can reach a facade that is not
        // ready.
        facade->Initialize();
        // The hook holds a raw pointer on purpose: it does not keep the facade alive, so Stop can
        // really destroy it. In return, the hook must be removed before the facade is released.
        tick = platform::FrameLoop::Main().Add(platform::FramePhase::Update, [f = facade.get()] { f->Tick(); });
    }
    // Takes things down in reverse: the hook first, so no frame calls a dying facade, then the
    // facade, then the config it was built on. A second call skips the hook and the facade,
    // because the id is back at 0 and the pointer is empty.
    void Stop() {
        if (tick) platform::FrameLoop::Main().Remove(tick);
        tick = 0;
        if (facade) facade->Dispose();
        facade.reset();
        if (config) config->Dispose();
    }
    std::shared_ptr<features::FeatureLevelDataControllerData> MakeLevelController();

    // Converts seconds to frames at 60 per second, with 0.5 added to round to the nearest: 0.4
    // gives 24 frames, 1.1 gives 66. It does not look at the current step, so it is right only
    // while the step is 1/60.
    static void Seconds(double s) { platform::FrameLoop::Main().RunFrames(static_cast<int>(s * 60 + 0.5)); }
    static void Frames(int n) { platform::FrameLoop::Main().RunFrames(n); }

    // Created with the fixture, before SetUp, because the scene function captures it there.
    std::shared_ptr<RecordingLog> sceneLog = std::make_shared<RecordingLog>();
    std::shared_ptr<platform::di::SignalBus> bus;
    std::shared_ptr<KeyedRemoteConfig> remote;
    std::shared_ptr<services::AdServicesConfig> config;
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    // The services the facade is built over; the scripted one when empty.
    std::vector<std::shared_ptr<services::IAdServices>> adServices;
    // Empty lists and null pointers here are passed on as they are. A test that needs one of these
    // services fills the field before Start.
    std::vector<std::shared_ptr<services::IMRECAdService>> mrecs;
    std::vector<std::shared_ptr<services::IAOAAdService>> aoas;
    std::shared_ptr<platform::Ref<features::FeatureToastController>> toast;
    std::shared_ptr<services::ThirdPartiesConfig> thirdParties = std::make_shared<services::ThirdPartiesConfig>();
    std::shared_ptr<ui::IScreenManager> screenManager;
    std::shared_ptr<services::ICollapsibleBannerAd> collapsible;
    std::shared_ptr<features::FeatureAdsData> adsRecord;
    std::shared_ptr<features::FeatureGameSessionData> sessionRecord;
    std::shared_ptr<features::FeatureUserLevelData> levelRecord;
    int currentLevel = 1;
    // Owns what the level controller and its inventory were built from. It is declared before the
    // facade, so it is destroyed after it, and Start replaces it only once Stop has released the
    // old facade.
    std::shared_ptr<LevelControllerParts> levelParts;
    std::shared_ptr<features::FeatureAdsServices> facade;
    // Id of the hook on the frame loop; 0 stands for no hook.
    int tick = 0;
    // Captures from the construction of the fixture on, so a test clears it right before the call
    // whose lines it wants to check.
    platform::ConsoleCapture console;
};

} // namespace adstest

namespace adstest {

// A store that keeps nothing: the level controller's saves have nowhere to go in these tests.
class NoStore : public foundation::IHandleUserDataServices {
public:
    // Reports success at once without looking at the record, so a save neither waits for a frame
    // nor leaves anything for a later Load.
    platform::Task<> Save(const platform::TypeInfo*, std::shared_ptr<foundation::ILocalData>, bool) override {
        return platform::CompletedTask();
    }
    // Null here means that nothing was stored, whichever type is asked for.
    platform::Task<std::shared_ptr<foundation::ILocalData>> Load(const platform::TypeInfo*) override { co_return nullptr; }
    // The result is empty however many types are requested, so it does not line up with the
    // argument entry by entry.
    platform::Task<std::vector<std::shared_ptr<foundation::ILocalData>>> Load(std::vector<const platform::TypeInfo*>) override {
        co_return std::vector<std::shared_ptr<foundation::ILocalData>>{};
    }
    platform::Task<> SaveAll() override { return platform::CompletedTask(); }
};

// The level controller over empty tables; the facade reads only its current level.
struct LevelControllerParts {
    features::FeatureLevelBlueprint levels;
    features::FeatureCurrencyBlueprint currencies;
    features::FeatureShopBlueprint shop;
    features::FeatureItemBlueprint items;
    NoStore store;
    // Must stay above flying, whose initialiser reads it; members are initialised in the order
    // they are declared.
    std::shared_ptr<featuretest::StubScreenManager> screens = std::make_shared<featuretest::StubScreenManager>();
    featuretest::RecordingAudioService audio;
    features::FeatureFlyingAnimationController flying{screens, std::make_shared<foundation::GameAssets>()};
    // Filled after the struct exists, because its constructor takes several of the members above.
    // Keep the struct behind its shared_ptr, so those members do not move.
    std::shared_ptr<features::FeatureInventoryDataControllerData> inventory;
};

// The parts are stored in the fixture before anything is built from them, so they outlive this
// call along with the controller that is returned. Start must have set levelRecord already; the
// inventory gets an empty record of its own.
inline std::shared_ptr<features::FeatureLevelDataControllerData> FacadeTest::MakeLevelController() {
    levelParts = std::make_shared<LevelControllerParts>();
    auto& p = *levelParts;
    p.inventory = std::make_shared<features::FeatureInventoryDataControllerData>(
        std::make_shared<features::FeatureInventoryData>(), p.flying, p.currencies, p.shop, p.items, *bus, *p.screens, p.audio);
    return std::make_shared<features::FeatureLevelDataControllerData>(p.levels, levelRecord, *p.inventory, *bus, p.store);
}

} // namespace adstest

namespace adstest {

// A screen manager that builds presenters in a container of its own, each with a bare view of the
// break-ads kind, and tracks no stack: enough for the facade's break-ads notice.
class PresenterOnlyScreenManager : public ui::IScreenManager {
public:
    // The container is shared, so it lives at least as long as this manager; the test still
    // disposes it explicitly after stopping the facade.
    explicit PresenterOnlyScreenManager(std::shared_ptr<platform::di::DiContainer> container) : container_(std::move(container)) {}
    // The requested type and name are ignored and the factory alone decides which presenter is
    // built. The presenter is recorded first, then given a view on a new object, and returned with
    // that view set. Each call builds another one; nothing is reused.
    platform::Task<std::shared_ptr<ui::IScreenPresenter>> GetScreen(std::type_index, std::string, ui::PresenterFactory factory) override {
        opened.push_back(factory(*container_));
        auto& root = platform::GameObject::Create("FeatureBreakAdsPopupView");
        // Added before the view component, so the transition is already on the object when the
        // presenter receives its view.
        root.AddComponent<ui::UIScreenTransition>();
        opened.back()->SetView(root.AddComponent<features::FeatureBreakAdsPopupView>());
        co_return opened.back();
    }
    // The closing methods do nothing, so a presenter that turns up as closed in a test was not
    // closed through this manager.
    platform::Task<> CloseCurrentScreen() override { return platform::CompletedTask(); }
    void CloseAllScreen() override {}
    platform::Task<> CloseAllScreenAsync() override { return platform::CompletedTask(); }
    void CleanUpAllScreen() override {}
    platform::Ref<platform::Transform> CurrentRootScreen() const override { return {}; }
    void SetCurrentRootScreen(platform::Ref<platform::Transform>) override {}
    platform::Ref<platform::Transform> CurrentHiddenRoot() const override { return {}; }
    void SetCurrentHiddenRoot(platform::Ref<platform::Transform>) override {}
    platform::Ref<platform::Transform> CurrentOverlayRoot() const override { return {}; }
    void SetCurrentOverlayRoot(platform::Ref<platform::Transform>) override {}
    platform::Ref<ui::RootUICanvas> GetRootUICanvas() const override { return {}; }
    void SetRootUICanvas(platform::Ref<ui::RootUICanvas>) override {}
    // Returns a reference to the member below, which GetScreen does not update: the active screen
    // stays empty even after a presenter was opened.
    const platform::ReactiveProperty<std::shared_ptr<ui::IScreenPresenter>>& CurrentActiveScreen() const override { return current; }
    platform::Ref<platform::Transform> LayerOf(const ui::IScreenPresenter&) const override { return {}; }

    platform::ReactiveProperty<std::shared_ptr<ui::IScreenPresenter>> current;
    // In order of opening, and kept after a presenter closes, so a test can still read its status.
    std::vector<std::shared_ptr<ui::IScreenPresenter>> opened;

private:
    std::shared_ptr<platform::di::DiContainer> container_;
};

} // namespace adstest

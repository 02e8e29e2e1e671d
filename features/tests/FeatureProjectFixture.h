// The part of the project container that the feature records and their controllers need: log,
// record store, the signals they raise or follow, and the feature design tables (the packaged
// ones unless a test gives its own text). Tests reach a record the way the loader does, through
// its controller's field. What the inventory's flying currency needs (flying animation, a stand-in
// screen manager without a UI root unless a test gives one, game assets and an audio service that
// only records its sounds) is bound by the default BeforeRecords; tests that override it call it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "features/RegisterTypes.h"
#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureLevelBlueprint.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/signals/FeatureSignals.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "features/userdata/IFeatureLocalData.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "features/tests/FeatureUiFixture.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/RecordStoreBinding.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/core/DateTime.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/PlayerPrefs.h"

namespace featuretest {

inline std::string PackagedTable(const std::string& name) {
    std::ifstream in(std::string(GROOVLIN_CONTENT_DIR) + "/Resources/BlueprintData/" + name + ".csv");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class Table>
std::shared_ptr<Table> ReadTable(const std::string& csv) {
    auto table = std::make_shared<Table>();
    table->DeserializeFromCsv(csv).Result();
    return table;
}

// Every signal a raise of which some test records.
template <class S>
struct SignalLog {
    std::vector<S> raised;
    platform::Subscription subscription;
    explicit SignalLog(platform::di::SignalBus& bus)
        : subscription(bus.Subscribe<S>([this](const S& s) { raised.push_back(s); })) {}
};

class FeatureProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        features::RegisterTypes(registry);
        platform::FrameLoop::Main().Reset();
        platform::WallClock::Reset();
        platform::PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        if (container) container->Dispose();
        container.reset();
        gameAssets.reset();
        screens.reset();
        audio.reset();
        platform::FrameLoop::Main().Reset();
        platform::WallClock::Reset();
        platform::PlayerPrefs::Close();
    }

    // The local clock reads `local` (kept at a UTC offset of 0).
    static void SetLocalNow(const platform::DateTime& local) {
        platform::WallClock::SetLocalOffsetMinutes(0);
        platform::WallClock::Set(local.ToWallTime());
    }

    // One start of the game: the records installed, then (unless not asked) the player's data loaded.
    void Start(bool load = true) {
        if (container) container->Dispose();
        container = platform::di::DiContainer::Create();
        if (!gameAssets) gameAssets = std::make_shared<foundation::GameAssets>();
        if (!screens) screens = std::make_shared<StubScreenManager>();
        if (!audio) audio = std::make_shared<RecordingAudioService>();
        foundation::BindLogAndRecordStore(*container);
        container->Bind<features::FeatureDataState>().AsCached();
        container->Bind<features::FeatureCurrencyBlueprint>().FromInstance(
            ReadTable<features::FeatureCurrencyBlueprint>(currencyCsv));
        container->Bind<features::FeatureItemBlueprint>().FromInstance(ReadTable<features::FeatureItemBlueprint>(itemCsv));
        container->Bind<features::FeatureLevelBlueprint>().FromInstance(
            ReadTable<features::FeatureLevelBlueprint>(levelCsv));
        container->Bind<features::FeatureShopBlueprint>().FromInstance(ReadTable<features::FeatureShopBlueprint>(shopCsv));
        container->DeclareSignal<foundation::UserDataLoadedSignal>();
        container->DeclareSignal<blueprint::LoadBlueprintDataSucceedSignal>();
        container->DeclareSignal<features::FeatureOnUpdateCurrencySignal>();
        container->DeclareSignal<features::FeatureOnNotEnoughCurrencySignal>();
        container->DeclareSignal<features::FeatureLevelStartedSignal>();
        container->DeclareSignal<features::FeatureLevelEndedSignal>();
        container->DeclareSignal<features::FeatureLevelSkippedSignal>();
        BeforeRecords(*container);
        container->Install<features::FeatureLocalDataInstaller>();
        AfterRecords(*container);
        container->Start();
        if (load) LoadPlayerData();
    }
    virtual void BeforeRecords(platform::di::DiContainer& project) {
        project.Bind<foundation::IGameAssets>().FromInstance(gameAssets);
        project.Bind<::ui::IScreenManager>().FromInstance(screens);
        project.Bind<foundation::IAudioService>().FromInstance(audio);
        project.Bind<features::FeatureFlyingAnimationController>().AsCached();
    }
    virtual void AfterRecords(platform::di::DiContainer&) {}

    void LoadPlayerData() {
        auto task = container->Resolve<features::FeatureUserDataManager>()->LoadUserData();
        ASSERT_TRUE(platform::FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 60));
        task.Result();
    }
    // What the loading screen does once the tables are read.
    void ReportTablesLoaded() { container->Signals().Fire(blueprint::LoadBlueprintDataSucceedSignal{}); }

    void SaveAll() {
        auto task = container->Resolve<foundation::IHandleUserDataServices>()->SaveAll();
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }

    template <class T>
    std::shared_ptr<T> Get() { return container->Resolve<T>(); }

    // The live instance of a record: a feature record out of its controller's field, any other
    // record from the container.
    template <class R>
    std::shared_ptr<R> Record() {
        auto& registry = platform::TypeRegistry::Instance();
        const platform::TypeInfo* type = registry.Find<R>();
        const platform::TypeInfo* controller = nullptr;
        if constexpr (std::is_base_of_v<features::IFeatureLocalData, R>) controller = R().ControllerType();
        if (!controller) return container->Resolve<R>();
        std::shared_ptr<void> instance = container->Resolve(controller->id);
        const auto* access = type->GetAttribute<features::LiveRecordField>();
        for (const auto& field : controller->instanceFields)
            if (access && field.type == access->FieldType)
                return std::dynamic_pointer_cast<R>(access->Read(field.address(instance.get())));
        ADD_FAILURE() << "no record field in " << controller->fullName;
        return nullptr;
    }

    std::string currencyCsv = PackagedTable("FeatureTemplateCurrency");
    std::string itemCsv = PackagedTable("FeatureTemplateItem");
    std::string levelCsv = PackagedTable("FeatureTemplateLevel");
    std::string shopCsv = PackagedTable("FeatureTemplateShop");

    platform::ConsoleCapture console;
    std::shared_ptr<platform::di::DiContainer> container;
    std::shared_ptr<foundation::GameAssets> gameAssets;
    std::shared_ptr<StubScreenManager> screens;
    std::shared_ptr<RecordingAudioService> audio;
};

} // namespace featuretest

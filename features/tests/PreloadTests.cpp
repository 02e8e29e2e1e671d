/*
 * Checks which assets are preloaded when scenes change and when a request signal arrives. A small
 * CSV table says what to load for each pair of scenes; the service listens on the signal bus, and
 * a recording asset library writes one line per load. Tests fire a signal and compare those lines,
 * so most of them need no real assets. The table must be filled and the signals declared before
 * the service is initialized, and after Dispose the same signals must load nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/preload/FeaturePreLoadServices.h"
#include "foundation/assets/GameAssets.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/TypeName.h"
#include "platform/engine/Engine.h"

namespace preloadtest {
namespace {

using features::FeatureManuallyPreloadSignal;
using features::FeaturePreLoadServices;
using Lines = std::vector<std::string>;

// The asset library, writing "<kind> <scene> <key>" for every load a preload starts; it loads for
// real only when asked to.
class RecordingAssets : public foundation::GameAssets {
public:
    // Writes the line first, then loads for real only if forward is set. Otherwise it returns an
    // empty handle, so the listed keys need no catalog entry.
    platform::AssetHandle LoadAssetAsync(const platform::AssetType& type, const std::string& key, bool isAutoUnload,
                                         const std::string& targetScene) override {
        loads.push_back(platform::ShortTypeName(type.name) + " " + targetScene + " " + key);
        if (forward) return GameAssets::LoadAssetAsync(type, key, isAutoUnload, targetScene);
        return {};
    }
    using GameAssets::LoadAssetAsync;
    Lines loads;
    bool forward = false;
};

// The first two rows share scenes and phase, so only the first may load. The third belongs to the
// finish phase through its False, written with a capital on purpose of the reading being checked
// too. The last is for requests only, although its start flag is true. A list with several keys is
// quoted because commas also separate the columns.
constexpr const char* PreloadTable =
    "Id,SourceScene,IsManuallyLoadOnly,IsStartLoad,TargetScene,ListGameObject,ListTextures,ListSprite,ListDataAssets,"
    "ListTextAssets,ListAudioClips\n"
    "AtStart,0.LoadingScene,false,true,1.MainScene,Card,,,,,\"Drum-Beat,Bass\"\n"
    "AtStartToo,0.LoadingScene,false,true,1.MainScene,Ignored,,,,,\n"
    "AtFinish,0.LoadingScene,false,False,1.MainScene,,,,,Notes,\n"
    "OnRequest,1.MainScene,true,true,2.Studio,Card,,,,,\n";

class PreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        features::RegisterTypes(platform::TypeRegistry::Instance());
        bus->DeclareSignal<ui::StartLoadingNewSceneSignal>();
        bus->DeclareSignal<ui::FinishLoadingNewSceneSignal>();
        bus->DeclareSignal<FeatureManuallyPreloadSignal>();
        table->DeserializeFromCsv(PreloadTable).Result();
        services.Initialize();
    }
    void TearDown() override {
        services.Dispose();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        platform::Engine::Reset();
    }
    // Empties the record as it returns it, so each check sees only the loads since the previous
    // one.
    Lines Take() {
        auto out = assets->loads;
        assets->loads.clear();
        return out;
    }

    std::shared_ptr<platform::di::SignalBus> bus = std::make_shared<platform::di::SignalBus>();
    std::shared_ptr<RecordingAssets> assets = std::make_shared<RecordingAssets>();
    std::shared_ptr<features::FeaturePreloadBlueprint> table = std::make_shared<features::FeaturePreloadBlueprint>();
    // Declared after the bus, the assets and the table because members are initialized in order of
    // declaration, and this one is built from those three.
    FeaturePreLoadServices services{bus, assets, table};
    platform::ConsoleCapture console;
};

TEST_F(PreloadTest, SceneChangesPreloadTheFirstMatchingRowOfTheirPhase) {
    struct Case {
        const char* name;
        bool start;
        std::vector<std::string> current, targets;
        Lines loads;
    };
    // In the case with two targets, 2.Studio has no row for this source and must not stop the
    // search: the loads for 1.MainScene still come. Each case needs at least one target, as
    // front() is called on the list below.
    const std::vector<Case> cases{
        {"start", true, {"0.LoadingScene"}, {"1.MainScene"},
         {"GameObject 1.MainScene Card", "AudioClip 1.MainScene Drum-Beat", "AudioClip 1.MainScene Bass"}},
        {"finish", false, {"0.LoadingScene"}, {"1.MainScene"}, {"TextAsset 1.MainScene Notes"}},
        {"request-only row", true, {"1.MainScene"}, {"2.Studio"}, {}},
        {"scene names are exact", true, {"0.loadingscene"}, {"1.MainScene"}, {}},
        {"every target", true, {"0.LoadingScene"}, {"2.Studio", "1.MainScene"},
         {"GameObject 1.MainScene Card", "AudioClip 1.MainScene Drum-Beat", "AudioClip 1.MainScene Bass"}},
        {"no current scene", true, {}, {"1.MainScene"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.start)
            bus->Fire(ui::StartLoadingNewSceneSignal{c.current, c.targets, c.targets.front()});
        else
            bus->Fire(ui::FinishLoadingNewSceneSignal{c.current, c.targets, c.targets.front()});
        EXPECT_EQ(Take(), c.loads);
    }
}

TEST_F(PreloadTest, ARequestPreloadsItsListsKindByKindForItsScene) {
    // The lists are filled in the reverse of the expected order, so the order of the loads must
    // come from the service.
    FeatureManuallyPreloadSignal request;
    request.TargetScene = "2.Studio";
    request.ListAudioClips = std::vector<std::string>{"Clap"};
    request.ListTextAssets = std::vector<std::string>{"Lyrics"};
    request.ListDataAssets = std::vector<std::string>{"MixConfig"};
    request.ListSprite = std::vector<std::string>{"Icon"};
    request.ListTextures = std::vector<std::string>{"Wall"};
    request.ListGameObject = std::vector<std::string>{"Deck", "Pad"};
    bus->Fire(request);
    EXPECT_EQ(Take(), (Lines{"GameObject 2.Studio Deck", "GameObject 2.Studio Pad", "Texture2D 2.Studio Wall",
                             "Sprite 2.Studio Icon", "DataAsset 2.Studio MixConfig", "TextAsset 2.Studio Lyrics",
                             "AudioClip 2.Studio Clap"}));

    // Empty and absent lists load nothing, and the row flags play no part.
    bus->Fire(FeatureManuallyPreloadSignal{});
    FeatureManuallyPreloadSignal none;
    none.TargetScene = "1.MainScene";
    none.ListGameObject = std::nullopt;
    none.ListAudioClips = std::nullopt;
    bus->Fire(none);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PreloadTest, PreloadedAssetsBelongToTheTargetSceneAndStopAfterDispose) {
    assets->forward = true;
    platform::AssetSystem::Catalog().RegisterTemplate("Card", [](platform::GameObject&) {});
    // Called directly with the scenes of the request-only row: the row matches, yet it must not
    // load by itself. The request below then loads the same key.
    services.CheckToPreload("1.MainScene", "2.Studio", true);
    EXPECT_EQ(Take(), Lines{}) << "a request-only row";
    FeatureManuallyPreloadSignal request;
    request.TargetScene = "2.Studio";
    request.ListGameObject = std::vector<std::string>{"Card"};
    bus->Fire(request);
    EXPECT_EQ(Take(), Lines{"GameObject 2.Studio Card"});
    // The load takes frames to finish, so a few are run before the count is read.
    platform::FrameLoop::Main().RunFrames(3);
    EXPECT_EQ(platform::AssetSystem::LoadCount("Card"), 1);
    EXPECT_EQ(assets->AssetsAutoUnloadByScene().at("2.Studio"), std::vector<std::string>{"Card"});

    // TearDown calls Dispose again after this, so a second call has to be harmless.
    services.Dispose();
    bus->Fire(request);
    bus->Fire(ui::StartLoadingNewSceneSignal{{"0.LoadingScene"}, {"1.MainScene"}, "1.MainScene"});
    EXPECT_EQ(Take(), Lines{});
}

} // namespace
} // namespace preloadtest

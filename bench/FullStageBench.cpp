// One frame of the whole stage screen: the game's stage presenter over the packaged stage content
// in a scene with the UI root and the input dispatcher, eight characters dragged from the tray onto
// the eight slots and singing, the fixed-beat manager restarting them on the beat, the loop circle
// and the automatic-interstitial clock following the frame, the slot figures and speakers animating
// and the mixer mixing. Reports time per frame and the heap allocations of a steady-state frame,
// and apart from those the frames in which the manager restarts the tracks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "blueprint/flow/BlueprintSignals.h"
#include "content/game/StageContent.h"
#include "content/game/StageProject.h"
#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureLevelBlueprint.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/signals/FeatureSignals.h"
#include "features/timemark/TimeMarkInstaller.h"
#include "features/userdata/FeatureDataState.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/RegisterTypes.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/audio/GeneratedClips.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/stage/GameStageServices.h"
#include "game/stage/GameUIPresenter.h"
#include "game/state/GameDataState.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/EngineProviders.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/remoteconfig/IRemoteConfig.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/root/BaseSceneInstaller.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/images/LoadImageHelper.h"

#include "FrameAllocations.h"

namespace {

using namespace platform;

constexpr const char* kSceneName = "BenchStage";

// No ad is ever ready: the automatic interstitial's clock runs out, finds none and starts again,
// as on a device without a fill.
class NoFillAds : public game::IGameAdsServices {
public:
    bool IsInterstitialAdReady(const std::string&) override { return false; }
    // Reports failure through the callback before returning, so a caller that waits for the
    // callback rather than the return value still carries on.
    bool ShowInterstitialAd(const std::string&, std::function<void(bool)> done, bool) override {
        if (done) done(false);
        return false;
    }
    // Only the failure callback is ever run, so no reward is granted during the benchmark.
    void ShowRewardedAd(const std::string&, std::function<void()>, std::function<void()> onFail) override {
        if (onFail) onFail();
    }
    void CheckToShowCollapseOrMRect(std::type_index, std::string_view, services::AdViewPosition) override {}
};

// Reads the table on the spot, outside the blueprint flow: Result() is taken straight from the
// parse. The name is relative to BlueprintData, and that resource must be packaged because its
// text is used at once.
template <class Table>
std::shared_ptr<Table> PackagedTable(const std::string& name) {
    auto table = std::make_shared<Table>();
    table->DeserializeFromCsv(Resources::LoadText("BlueprintData/" + name)->text).Result();
    return table;
}

// Pumps the main frame loop until the task ends or the frame limit is reached. At the benchmark's
// fixed step, 600 frames are 10 seconds of game time. True means only that the task completed, so
// a caller that needs its outcome must look at Result() as well.
template <class T>
bool Finish(const Task<T>& task, int maxFrames = 600) {
    FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, maxFrames);
    return task.IsCompleted();
}

// The stage's scene: a UI root with its three layers, the input dispatcher and the scene container.
void BuildScene() {
    auto root = ::ui::BuildRootUICanvas();
    GameObject::Create("EventSystem").AddComponent<platform::ui::EventSystem>();
    auto context = GameObject::Create("SceneContext").AddComponent<SceneContext>();
    Ref<::ui::RootUICanvas> canvasRef = root;
    // The context gets a function rather than a finished installer, so BaseSceneInstaller is built
    // only when the scene's container is being filled, around the canvas created above.
    context->installers.push_back([canvasRef](di::DiContainer& c) {
        ::ui::BaseSceneInstaller installer(canvasRef);
        c.Install(installer);
    });
}

// Binds the services the stage needs from the project container. The state and the character table
// come from the caller, so the game works on the same objects the benchmark later changes and
// reads.
void InstallProject(di::DiContainer& c, const std::shared_ptr<game::GameDataState>& state,
                    const std::shared_ptr<game::CharacterBlueprint>& characters) {
    c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    c.Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
    c.Install<::ui::ScreenFlowInstaller>();
    c.Bind<::ui::GameQueueActionServices>().AsCached();
    c.Bind<::ui::GameQueueActionContext>().AsCached();
    c.DeclareSignal<features::FeatureManuallyPreloadSignal>();
    c.DeclareSignal<features::FeaturePreProcessButtonClickSignal>();
    c.DeclareSignal<features::FeaturePostProcessButtonClickSignal>();
    content::InstallStageProject(c, {state, characters, std::make_shared<NoFillAds>(), nullptr,
                                     std::make_shared<services::DummyRemoteConfig>()});
}

// The midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230). The object must
// have a RectTransform. Used for both ends of a drag.
Vector2 Centre(const GameObject& object) {
    auto corners = object.GetComponent<platform::ui::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// Clears the process-wide state that the stage uses: project container, engine, assets and their
// catalog, scene name, main mixer and sound manager. It runs before the setup and again at the
// end, so that this benchmark neither inherits such state nor leaves it to the next one.
void ResetEngine() {
    ProjectContext::Reset();
    Engine::Reset();
    AssetSystem::Reset();
    AssetSystem::Catalog().Clear();
    ::ui::SceneDirector::CurrentSceneName.clear();
    AudioMixer::Main().Reset();
    foundation::SoundManager::RunOnRuntimeInitialized();
}

// Opens the stage with eight unlocked characters on its eight slots; an empty text when it sings, else why not.
std::string OpenSingingStage(const std::shared_ptr<game::GameDataState>& state, std::shared_ptr<game::GameUIPresenter>& stage) {
    auto& loop = FrameLoop::Main();
    auto& registry = TypeRegistry::Instance();
    game::RegisterTypesOfAllLayers(registry);
    auto& catalog = AssetSystem::Catalog();
    // The content, the generated clips and the scene must be in the catalog before LoadScene asks
    // for the scene by name.
    content::RegisterStageContent(catalog);
    game::RegisterGeneratedClips();
    catalog.RegisterScene(kSceneName, [](Scene) { BuildScene(); });

    auto characters = PackagedTable<game::CharacterBlueprint>("Character");
    // The step has to be added before the project container is first used below. It copies both
    // shared pointers, so they outlive this function if the step does.
    ProjectContext::AddInstallStep([state, characters](di::DiContainer& c) { InstallProject(c, state, characters); });
    SceneManager::LoadScene(kSceneName);
    ::ui::SceneDirector::CurrentSceneName = kSceneName;
    auto& project = ProjectContext::Container();
    // Resolved from the project container, so the install step above must have bound it. Loading
    // runs over frames, hence the pumping.
    if (!Finish(project.Resolve<features::FeatureUserDataManager>()->LoadUserData())) return "the player records did not load";
    auto dataState = project.Resolve<features::FeatureDataState>();
    // Set by hand because the benchmark reads the one table it needs directly instead of running
    // the blueprint load that would normally precede the stage.
    dataState->IsLocalDataLoaded = dataState->IsBlueprintLoaded = true;
    loop.RunFrames(1);
    state->BeatTime = 4.0f;
    // Created through the container so that its dependencies are injected, and kept in the shared
    // state, where the benchmark picks it up again to add its handler.
    state->ISoundTrackManager = project.Instantiate<game::SoundTrackManagerBaseOnFixedBeatTime>();

    auto model = std::make_shared<game::GameUIModel>();
    // Each id must be a row of the packaged Character table. There is one for each slot, and the
    // order matters: the tray item at index i is dragged to slot i + 1.
    for (const char* id : {"drummer", "bassist", "keys", "lead", "singer", "shuffler", "pulser", "hummer"})
        model->Characters.push_back(characters->GetDataById(id));
    model->SpeakerSkin = "speaker-1";
    auto opening = project.Resolve<::ui::ScreenManager>()->OpenScreen<game::GameUIPresenter, game::GameUIModel>(model);
    // Two separate failures: the screen did not finish opening within the frame limit, or it
    // finished without giving a presenter.
    if (!Finish(opening) || !opening.Result()) return "the stage did not open";
    stage = opening.Result();
    auto view = Ref<game::GameUIView>(stage->CurrentTransform()->gameObject().GetComponent<game::GameUIView>());
    loop.RunFrames(2);

    auto& input = *platform::ui::EventSystem::current();
    for (int i = 0; i < content::StageSlotCount; ++i) {
        auto item = view->adapter->GetPresenterAtIndex(i);
        // Slots are named from 1 while the tray is indexed from 0, so item 0 goes to Slot1 and
        // item 7 to Slot8.
        auto* slot = view->transform().Find("Slots/Slot" + std::to_string(i + 1));
        if (!item || !slot) return "tray item or slot " + std::to_string(i + 1) + " is missing";
        input.Drag(Centre(item->View()->gameObject()), Centre(slot->gameObject()), 6);
        // Half a second of game time between drags, so each drop is handled before the next drag
        // begins.
        loop.RunFrames(30);
    }
    // 900 frames are 15 seconds at the fixed step. Without this wait, start-up work would be
    // counted among the steady frames.
    loop.RunFrames(900);  // every group has started, every animation has looped
    // Checks the setup from both sides, the audio source on each slot and then the stage's own
    // report. A stage with a silent slot would otherwise give a flattering time for less work.
    for (int i = 0; i < content::StageSlotCount; ++i) {
        auto source = view->transform().Find("Slots/Slot" + std::to_string(i + 1))->gameObject().GetComponent<AudioSource>();
        if (!source || !source->isPlaying()) return "slot " + std::to_string(i + 1) + " does not sing";
    }
    if (!stage->IsSoundPlaying()) return "the stage does not report every slot singing";
    return {};
}

void BM_FullStageFrameWithEightSingers(benchmark::State& st) {
    ResetEngine();
    // Every wait in the setup is counted in frames, so a fixed step makes them last the same game
    // time on any machine.
    FrameLoop::Main().SetFixedStep(1.0 / 60.0);
    Screen::SetResolution(1080, 1920);
    PlayerPrefs::OpenInMemory();
    auto state = std::make_shared<game::GameDataState>();
    std::shared_ptr<game::GameUIPresenter> stage;
    auto failure = OpenSingingStage(state, stage);
    if (!failure.empty()) {
        st.SkipWithError(failure.c_str());
        // The benchmark has been marked as skipped, so this loop ends without running any
        // iterations.
        for (auto _ : st) {
        }
    } else {
        auto& loop = FrameLoop::Main();
        bool restarted = false;
        // Replacing the handler outright would stop the figures from moving and make the frame
        // cheaper than in the game, so the existing one is fetched and combined with the flag
        // setter.
        auto manager = state->ISoundTrackManager;
        // Chained after the stage's own handler, which still moves the figures on each start.
        manager->SetOnSoundTrackPlay(game::CombineHandlers(manager->OnSoundTrackPlay(),
                                                           [&restarted](const game::SoundSourceRef&) { restarted = true; }));
        // Clears the flag before each frame and reads it afterwards, which is how a restart frame
        // is told from a steady one.
        groovlin::bench::RunFramesCountingAllocations(st, loop, restarted);
    }
    // The presenter and the manager are released before the reset, so that these references do not
    // keep them alive past the container and engine they were made in.
    stage.reset();
    state->ISoundTrackManager.reset();
    ResetEngine();
    PlayerPrefs::Close();
}
BENCHMARK(BM_FullStageFrameWithEightSingers)->Unit(benchmark::kMicrosecond);

} // namespace

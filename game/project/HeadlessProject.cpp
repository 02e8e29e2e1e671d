#include "game/project/HeadlessProject.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintReaderManager.h"
#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "blueprint/reader/Attributes.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/binding/TypeExtension.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/audio/GeneratedClips.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "platform/context/EngineProviders.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"

namespace game {

namespace {

template <class Table>
void RequireRead(platform::di::DiContainer& project) {
    auto table = project.Resolve<Table>();
    if (!table->empty()) return;
    std::string path = "a design table";
    auto config = project.Resolve<blueprint::BlueprintConfig>();
    if (const auto* type = platform::TypeRegistry::Instance().Find(typeid(Table)))
        if (const auto* attribute = foundation::TypeExtension::GetCustomAttribute<blueprint::BlueprintReaderAttribute>(*type))
            path = config->ResourceBlueprintPath() + attribute->DataPath;
    throw std::runtime_error("Missing design table " + path);
}

} // namespace

std::shared_ptr<platform::di::DiContainer> CreateHeadlessProject() {
    auto project = platform::di::DiContainer::Create();
    InstallHeadlessProject(*project);
    project->Start();
    return project;
}

void InstallHeadlessProject(platform::di::DiContainer& container) {
    if (!platform::PlayerPrefs::IsOpen()) throw std::runtime_error("The preference store is not open");
    RegisterGeneratedClips();
    auto* project = &container;
    project->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle().NonLazy();
    project->Bind<foundation::IHandleUserDataServices>()
        .FromMethod([](platform::di::DiContainer& c) {
            return std::make_shared<foundation::HandleLocalUserDataServices>(c.Resolve<foundation::ILogService>());
        })
        .AsCached();
    project->Bind<foundation::PlinthConfig>()
        .FromProvider<foundation::PlinthConfig>(platform::FromResource<foundation::PlinthConfig>(foundation::PlinthConfig::ResourcePath))
        .AsSingle()
        .NonLazy();
    project->DeclareSignal<foundation::UserDataLoadedSignal>();
    project->Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
    project->Bind<foundation::ObjectPoolManager>().AsCached().NonLazy();
    // No records manager runs here, so the settings keep their defaults.
    project->Bind<foundation::SoundSetting>().AsCached();
    project->Install<blueprint::BlueprintServicesInstaller>();
    project->BindInterfacesTo<foundation::AudioService>().AsCached().NonLazy();
    // Every holder of the contract gets the game's service; the kit's keeps its initialise and
    // dispose hooks, so it still follows the stored volume levels.
    project->Unbind<foundation::IAudioService>();
    project->Bind<foundation::IAudioService>().To<AudioServiceGroovlin>().AsCached().NonLazy();
}

void LoadDesignTables(platform::di::DiContainer& project, double readingSeconds) {
    auto manager = project.Resolve<blueprint::BlueprintReaderManager>();
    // The remote steps end (and fall back to the packaged tables) within their own limits, so the
    // wait allows for them in full and gives up only when the reading itself hangs.
    double limit = project.Resolve<blueprint::BlueprintConfig>()->RemoteTimeoutSeconds() + readingSeconds;
    double deadline = platform::Time::realtimeSinceStartup() + limit;
    auto& loop = platform::FrameLoop::Main();
    platform::Task<> load;
    bool timedOut = false;
    loop.Post([&] { load = manager->LoadBlueprint(); });
    // The tables are read on thread-pool threads; in lockstep each frame waits for what they owe it,
    // so the load takes the same frames however fast the threads and the server are. Free-running,
    // the loop waits between frames for their completions, at most one frame step.
    while (!load.IsCompleted()) {
        if (platform::Time::realtimeSinceStartup() > deadline) {
            timedOut = true;
            break;
        }
        loop.RunFrame();
        if (!load.IsCompleted() && !loop.Lockstep()) loop.WaitForPosted(std::chrono::duration<double>(loop.FixedStep()));
    }
    if (timedOut)
        throw std::runtime_error(fmt::format("Loading the design tables did not finish within {:g} s", limit));
    load.Result();
    RequireRead<CharacterBlueprint>(project);
    RequireRead<LevelBlueprint>(project);
}

} // namespace game

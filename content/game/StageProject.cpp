/*
 * Fills a dependency container with what the stage and the feature records need. Some objects come
 * ready-made from the caller's parts, others are left for the container to create and cache, and
 * four tables are read from packaged CSV text during the call. The signals are declared next, and
 * the feature installers run last. Whether the caller supplies time marks decides both a binding
 * and an installer.
 */
#include "content/game/StageProject.h"

#include <string>

#include "blueprint/flow/BlueprintSignals.h"
#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureLevelBlueprint.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/signals/FeatureSignals.h"
#include "features/timemark/TimeMarkInstaller.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/stage/GameStageServices.h"
#include "game/state/GameDataState.h"
#include "platform/engine/Resources.h"
#include "services/remoteconfig/IRemoteConfig.h"
#include "ui/images/LoadImageHelper.h"

namespace content {

namespace {

// Reads a table from the packaged resources: "FeatureTemplateItem" is loaded from
// "BlueprintData/FeatureTemplateItem". The loaded text is dereferenced directly, so the resource
// has to exist. Result() is taken before the return, so the caller gets a table that has finished
// parsing.
template <class Table>
std::shared_ptr<Table> PackagedTable(const std::string& name) {
    auto table = std::make_shared<Table>();
    table->DeserializeFromCsv(platform::Resources::LoadText("BlueprintData/" + name)->text).Result();
    return table;
}

} // namespace

void InstallStageProject(platform::di::DiContainer& c, const StageProjectParts& parts) {
    c.Bind<game::GameDataState>().FromInstance(parts.state);
    c.Bind<game::SkeletonSkinService>().AsCached();
    c.Bind<foundation::ObjectPoolManager>().AsCached();
    c.Bind<ui::LoadImageHelper>().AsCached();
    c.Bind<foundation::IAudioService>().To<game::AudioServiceGroovlin>().AsCached();
    // The inventory controller flies granted currency through it.
    c.Bind<features::FeatureFlyingAnimationController>().AsCached();
    c.Bind<game::IGameAdsServices>().FromInstance(parts.ads);
    // Time marks from the caller are bound as they are. Without them FeatureGameTimeMarks is
    // bound, and the last line of this function installs TimeMarkInstaller too; the two conditions
    // have to stay in step.
    if (parts.timeMarks) c.Bind<game::IGameTimeMarks>().FromInstance(parts.timeMarks);
    else c.Bind<game::IGameTimeMarks>().To<game::FeatureGameTimeMarks>().AsCached();
    c.Bind<services::IRemoteConfig>().FromInstance(parts.remote);
    c.Bind<foundation::IHandleUserDataServices>()
        .FromMethod([](platform::di::DiContainer& cc) {
            // Runs when the service is resolved, not during installation. The log service is not
            // bound in this function, so the container has to get it elsewhere before then.
            return std::make_shared<foundation::HandleLocalUserDataServices>(cc.Resolve<foundation::ILogService>());
        })
        .AsCached();
    c.Bind<features::FeatureDataState>().AsCached();
    c.Bind<game::CharacterBlueprint>().FromInstance(parts.characters);
    // What the feature records' controllers ask for besides.
    c.Bind<features::FeatureCurrencyBlueprint>().FromInstance(PackagedTable<features::FeatureCurrencyBlueprint>("FeatureTemplateCurrency"));
    // PackagedTable is called as an argument, so the file is read now and a broken table shows up
    // during installation, not at first use.
    c.Bind<features::FeatureItemBlueprint>().FromInstance(PackagedTable<features::FeatureItemBlueprint>("FeatureTemplateItem"));
    c.Bind<features::FeatureLevelBlueprint>().FromInstance(PackagedTable<features::FeatureLevelBlueprint>("FeatureTemplateLevel"));
    c.Bind<features::FeatureShopBlueprint>().FromInstance(PackagedTable<features::FeatureShopBlueprint>("FeatureTemplateShop"));
    // Declared ahead of the installers below, so the signals are already in place when those add
    // their bindings.
    c.DeclareSignal<blueprint::LoadBlueprintDataSucceedSignal>();
    c.DeclareSignal<features::FeatureOnUpdateCurrencySignal>();
    c.DeclareSignal<features::FeatureOnNotEnoughCurrencySignal>();
    c.DeclareSignal<features::FeatureLevelStartedSignal>();
    c.DeclareSignal<features::FeatureLevelEndedSignal>();
    c.DeclareSignal<features::FeatureLevelSkippedSignal>();
    c.DeclareSignal<foundation::UserDataLoadedSignal>();
    c.Install<features::FeatureLocalDataInstaller>();
    if (!parts.timeMarks) c.Install<features::TimeMarkInstaller>();
}

} // namespace content

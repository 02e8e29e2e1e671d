/*
 * Registers the blueprint flow in a container so that BlueprintReaderManager can be resolved with
 * its helpers, configuration, tables and signals. InstallBlueprintRoot first binds the log, the
 * record store and the kit configuration, which the installer's bindings draw on.
 */
#include "blueprint/flow/BlueprintServicesInstaller.h"

#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintDownloader.h"
#include "blueprint/flow/BlueprintReaderManager.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "blueprint/flow/FetchBlueprintInfo.h"
#include "blueprint/flow/PreProcessBlueprintMobile.h"
#include "blueprint/reader/IGenericBlueprintReader.h"
#include "foundation/binding/BindingUtils.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/userdata/RecordStoreBinding.h"

namespace blueprint {

void BlueprintServicesInstaller::InstallBindings() {
    auto& container = Container();
    // NonLazy has this object created without anyone asking for it.
    container.Bind<PreProcessBlueprintMobile>().AsCached().NonLazy();
    // Transient, so the manager gets its own helpers and the timeouts it writes into them reach no
    // other user.
    container.Bind<FetchBlueprintInfo>().AsTransient().WhenInjectedInto<BlueprintReaderManager>();
    container.Bind<BlueprintDownloader>().AsTransient().WhenInjectedInto<BlueprintReaderManager>();
    container.Bind<BlueprintReaderManager>().AsCached();
    container.Bind<BlueprintConfig>()
        .FromResolveGetter<foundation::PlinthConfig>(
            [](foundation::PlinthConfig& config) { return config.GetGameConfig<BlueprintConfig>(); })
        .AsCached();
    // The manager lists the same derived types and resolves each by its type id, so a table class
    // needs this binding to be filled.
    foundation::BindingUtils::BindAllDerivedTypes<IGenericBlueprintReader>(container, true);
    container.DeclareSignal<LoadBlueprintDataSucceedSignal>();
    container.DeclareSignal<LoadBlueprintDataProgressSignal>();
    container.DeclareSignal<ReadBlueprintProgressSignal>();
    container.DeclareSignal<BlueprintReadFailedSignal>();
}

void InstallBlueprintRoot(platform::di::DiContainer& container, std::shared_ptr<foundation::PlinthConfig> plinth) {
    foundation::BindLogAndRecordStore(container);
    container.Bind<foundation::PlinthConfig>().FromInstance(std::move(plinth));
    container.Install<BlueprintServicesInstaller>();
}

} // namespace blueprint

#include "features/conditions/ConditionInstaller.h"

#include <memory>

#include "features/conditions/ConditionHandler.h"
#include "features/conditions/ICondition.h"
#include "features/userdata/FeatureDataState.h"
#include "foundation/binding/BindingUtils.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Task.h"
#include "platform/di/DiContainer.h"

namespace features {
namespace {

// Weak: the wait must not keep a disposed container alive, and ends when it goes.
platform::Task<> RegisterConditionsOnceDataIsIn(std::weak_ptr<platform::di::DiContainer> weak) {
    auto usable = [weak] {
        auto container = weak.lock();
        return container && !container->IsDisposed() ? container : nullptr;
    };
    // Named first: GCC 12 destroys a capturing lambda written inside the co_await twice.
    auto loaded = [usable] {
        auto container = usable();
        return !container || container->Resolve<FeatureDataState>()->IsBlueprintAndLocalDataLoaded();
    };
    co_await platform::WaitUntil(loaded);
    auto container = usable();
    if (!container) co_return;
    foundation::BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<ICondition>(*container);
    auto handler = container->Resolve<ConditionHandler>();
    for (auto& condition : container->ResolveAll<ICondition>()) handler->AddCondition(std::move(condition));
}

} // namespace

void ConditionInstaller::InstallBindings() {
    auto& container = Container();
    container.BindInterfacesAndSelfTo<ConditionHandler>().AsCached().NonLazy();
    RegisterConditionsOnceDataIsIn(container.weak_from_this()).Forget();
}

} // namespace features

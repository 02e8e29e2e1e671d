/*
 * Works in two passes that share listDataTypes. The first makes each record through its type's
 * factory, binds it and notes the controllers whose record has no key in PlayerPrefs. The second
 * creates the controllers, which can then take those records by injection, and calls Init on the
 * noted ones. Swapping the passes would leave the controllers with no records to receive.
 */
#include "features/userdata/FeatureLocalDataInstaller.h"

#include <algorithm>

#include "features/userdata/FeatureUserDataManager.h"
#include "features/userdata/IFeatureLocalData.h"
#include "foundation/binding/ReflectionUtils.h"
#include "foundation/log/ILogService.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "foundation/utility/Exceptions.h"
#include "platform/engine/PlayerPrefs.h"

namespace features {

void FeatureLocalDataInstaller::InstallBindings() {
    BindLocalData();
    BindAllController();
}

void FeatureLocalDataInstaller::BindLocalData() {
    auto& container = Container();
    auto logService = container.Resolve<foundation::ILogService>();
    for (const platform::TypeInfo* type : foundation::ReflectionUtils::GetAllDerivedTypes<foundation::ILocalData>()) {
        if (!type->factory)
            throw foundation::InvalidOperationException("The record " + type->fullName +
                                                        " has no public parameterless constructor");
        std::shared_ptr<void> instance = type->factory();
        if (type->IsAssignableTo(typeid(IFeatureLocalData))) {
            const platform::TypeInfo* controller = type->Cast<IFeatureLocalData>(instance)->ControllerType();
            if (controller) {
                container.Bind(*type).FromInstance(instance).WhenInjectedInto(controller->id);
                // A missing key means that nothing is stored for this record yet, so its
                // controller is queued for Init; with a key present the hook is skipped.
                if (!platform::PlayerPrefs::HasKey(foundation::BaseHandleUserDataServices::KeyOf(type)))
                    listDataTypes.push_back(controller);
                continue;
            }
            logService->Error("Waring, the local data " + type->name +
                              " has no controller, consider to create new controller");
        }
        // Reached by plain records and by feature records that name no controller; both are bound
        // without a condition.
        container.Bind(*type).FromInstance(instance).AsCached();
    }
    container.Bind<FeatureUserDataManager>().AsCached();
}

void FeatureLocalDataInstaller::BindAllController() {
    auto& container = Container();
    for (const platform::TypeInfo* type : foundation::ReflectionUtils::GetAllDerivedTypes<IFeatureControllerData>()) {
        std::shared_ptr<void> instance = container.Instantiate(*type);
        container.BindInterfacesAndSelfTo(*type).FromInstance(instance).AsCached();
        // TypeInfo addresses are compared, so ControllerType must return the same registry entry
        // that this loop walks, or Init would not run.
        if (std::find(listDataTypes.begin(), listDataTypes.end(), type) != listDataTypes.end())
            type->Cast<IFeatureControllerData>(instance)->Init();
    }
}

} // namespace features

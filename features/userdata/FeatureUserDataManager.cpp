/*
 * Merges what the store loaded into record instances that controllers and the container already
 * hold. LoadUserData asks for the record types in one call, pairs results with types by index,
 * finds each live instance, copies the loaded values into it and puts that instance in the store's
 * cache. Filling existing objects, rather than swapping in the loaded ones, keeps pointers handed
 * out at injection current. The signal is fired after the loop, so a listener finds the copying
 * finished.
 */
#include "features/userdata/FeatureUserDataManager.h"

#include <vector>

#include "features/userdata/IFeatureLocalData.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "foundation/binding/ReflectionUtils.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "foundation/userdata/IIgnoreCreateFromReflection.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "foundation/utility/Exceptions.h"

namespace features {
namespace {

using foundation::ILocalData;

// The record the controller of a feature record holds: its first field of type shared_ptr<Record>.
std::shared_ptr<ILocalData> LiveRecordOfController(platform::di::DiContainer& container, const platform::TypeInfo& record,
                                                   const platform::TypeInfo& controller) {
    // Both the attribute set by RegisterFeatureRecord and a resolved controller are needed;
    // without either, the field search is skipped and the exception below is thrown.
    const auto* access = record.GetAttribute<LiveRecordField>();
    std::shared_ptr<void> instance = container.Resolve(controller.id);
    if (access && instance) {
        for (const auto& field : controller.instanceFields) {
            // Types are compared exactly: for a record R the field must be std::shared_ptr<R>, and
            // a pointer to a base class of R does not match.
            if (field.type != access->FieldType) continue;
            return access->Read(field.address(instance.get()));
        }
    }
    throw foundation::InvalidOperationException("The controller " + controller.fullName +
                                                " declares no field of the record class " + record.fullName);
}

} // namespace

FeatureUserDataManager::FeatureUserDataManager(std::shared_ptr<platform::di::DiContainer> container,
                                               std::shared_ptr<platform::di::SignalBus> signalBus,
                                               std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService)
    : container(container), signalBus(std::move(signalBus)), handleUserDataService(std::move(handleUserDataService)) {}

platform::Task<> FeatureUserDataManager::LoadUserData() {
    std::vector<const platform::TypeInfo*> types;
    for (const platform::TypeInfo* type : foundation::ReflectionUtils::GetAllDerivedTypes<ILocalData>())
        types.push_back(type);

    std::vector<std::shared_ptr<ILocalData>> loaded = co_await handleUserDataService->Load(types);

    auto* store = dynamic_cast<foundation::BaseHandleUserDataServices*>(handleUserDataService.get());
    // The cache is looked up by its name as a string, which must stay in step with the name the
    // store describes for it.
    auto* cache = store ? store->GetNamedMember<foundation::BaseHandleUserDataServices::UserDataCache>("userDataCache")
                        : nullptr;
    if (!cache) throw foundation::InvalidOperationException("The user-data store keeps no record cache");
    // Locking after the wait notices a container destroyed in the meantime, and the shared pointer
    // then keeps it alive through the loop.
    auto owner = container.lock();
    if (!owner) throw foundation::InvalidOperationException("The container is gone");

    for (size_t i = 0; i < types.size(); ++i) {
        const platform::TypeInfo& type = *types[i];
        // A result list that is too short counts as missing records: with three types and two
        // results, the third record is null and its live instance keeps its values.
        std::shared_ptr<ILocalData> record = i < loaded.size() ? loaded[i] : nullptr;
        // Marked types are skipped whole: nothing is copied, no cache entry is set here and no
        // live instance is demanded.
        if (type.IsAssignableTo(typeid(IFeatureIgnoreCreateLocalDataFromReflection)) ||
            type.IsAssignableTo(typeid(foundation::IIgnoreCreateFromReflection)))
            continue;

        std::shared_ptr<ILocalData> live;
        const platform::TypeInfo* controller = nullptr;
        if (type.IsAssignableTo(typeid(IFeatureLocalData))) {
            // The controller class is the same for every instance of a record class.
            if (auto feature = std::dynamic_pointer_cast<IFeatureLocalData>(record)) {
                controller = feature->ControllerType();
            } else if (type.factory) {
                // With no loaded record to ask, a temporary one is made just to learn the
                // controller class.
                controller = type.Cast<IFeatureLocalData>(type.factory())->ControllerType();
            }
        }
        // A record with a controller was bound for that controller alone, so it is read from the
        // controller's field; the others can be resolved directly.
        if (controller) live = LiveRecordOfController(*owner, type, *controller);
        else live = type.Cast<ILocalData>(owner->Resolve(type.id));
        if (!live) throw foundation::InvalidOperationException("No live instance of the record " + type.fullName);

        // A record the store could not give back leaves the live instance with its values; the
        // cache still points at it, so the next save writes a usable record.
        if (record && record != live) foundation::ReflectionUtils::CopyTo(record, live);
        // Overwrites an entry already under this key, where a plain insert would keep the old
        // object in the cache.
        cache->insert_or_assign(foundation::BaseHandleUserDataServices::KeyOf(&type), live);
    }

    signalBus->Fire(foundation::UserDataLoadedSignal{});
}

} // namespace features

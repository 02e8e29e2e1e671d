// Registers a feature record so that the user-data manager can read it out of its controller's
// field of type std::shared_ptr<Record>:
//   RegisterFeatureRecord<FeatureAdsData>(registry);
#pragma once

#include <memory>
#include <typeindex>

#include "foundation/userdata/ILocalData.h"
#include "platform/core/TypeRegistry.h"

namespace features {

// On a feature record's class: the type of the controller field that holds it, and how to read
// that field as a record.
struct LiveRecordField : platform::Attribute {
    using Reader = std::shared_ptr<foundation::ILocalData> (*)(const void* field);
    LiveRecordField(std::type_index fieldType, Reader read) : FieldType(fieldType), Read(read) {}
    const std::type_index FieldType;
    const Reader Read;
};

template <class R>
platform::TypeRegistration<R> RegisterFeatureRecord(platform::TypeRegistry& registry) {
    auto registration = registry.Register<R>();
    registration.Attr(LiveRecordField(typeid(std::shared_ptr<R>), [](const void* field) {
        return std::static_pointer_cast<foundation::ILocalData>(*static_cast<const std::shared_ptr<R>*>(field));
    }));
    return registration;
}

} // namespace features

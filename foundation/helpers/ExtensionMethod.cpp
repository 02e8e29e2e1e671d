/*
 * Builds hierarchy paths by climbing parent links; both Path overloads just fetch the transform
 * for GetPath.
 */
#include "foundation/helpers/ExtensionMethod.h"

#include "platform/engine/GameObject.h"

namespace foundation {

std::string ExtensionMethod::GetPath(const platform::Transform& current) {
    const platform::Transform* parent = current.parent();
    if (!parent) return current.gameObject().name();
    // Recurses one level per ancestor, so names are joined root first as the calls return.
    return GetPath(*parent) + "/" + current.gameObject().name();
}

std::string ExtensionMethod::Path(const platform::GameObject& gameObject) { return GetPath(gameObject.transform()); }

std::string ExtensionMethod::Path(const platform::Component& component) { return GetPath(component.transform()); }

} // namespace foundation

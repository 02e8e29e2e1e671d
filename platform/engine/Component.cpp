/*
 * Gives components their link to the object that holds them: name, tag and transform are all asked
 * of that object, so they throw while there is none. Changing the enabled flag passes on to the
 * lifecycle, which runs the matching hook.
 */
#include "platform/engine/Component.h"

#include "platform/engine/SceneSystem.h"

namespace platform {

Component::~Component() = default;

// The attachment and lifecycle flags keep their initial values, so a copy gets its own Awake and
// Start.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

GameObject& Component::gameObject() const {
    if (!gameObject_) throw MissingReferenceException("The component is not attached to an object.");
    return *gameObject_;
}

Transform& Component::transform() const { return gameObject().transform(); }
const std::string& Component::name() const { return gameObject().name(); }
const std::string& Component::tag() const { return gameObject().tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject().CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag changes; a later sync reads it.
    if (gameObject_) detail::SceneSystem::Get().Lifecycle().SyncComponent(*this);
}

std::unique_ptr<Component> Component::Clone() const { return nullptr; }

} // namespace platform

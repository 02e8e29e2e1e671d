// Scene: a value handle to a loaded scene. It stays a valid handle only while the scene is loaded;
// its name is kept, so handlers of the unloaded event can still read it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace platform {

class GameObject;

namespace detail {
struct SceneData;
class SceneRegistry;
class SceneLoadQueue;
} // namespace detail

class Scene {
public:
    Scene() = default;

    bool IsValid() const;
    bool isLoaded() const { return IsValid(); }
    const std::string& name() const { return name_; }
    // Unique per loaded scene for the run; 0 for the empty handle.
    int handle() const { return handle_; }
    int rootCount() const;
    std::vector<Ref<GameObject>> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

private:
    friend class detail::SceneRegistry;
    Scene(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    int handle_ = 0;
    std::string name_;
};

} // namespace platform

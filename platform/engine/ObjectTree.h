// An object tree taken as handles before hooks run: a hook that destroys or moves objects leaves
// the walk with handles that read none instead of dangling pointers. Engine-internal.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

namespace platform::detail {

// `root` and every object below it, in tree order.
std::vector<Ref<GameObject>> Tree(GameObject& root);

} // namespace platform::detail

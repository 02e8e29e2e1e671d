#include "foundation/binding/BindingUtils.h"

#include "foundation/utility/Exceptions.h"
#include "platform/context/SceneContext.h"

namespace foundation {
namespace {
// The scene context found by the last search; searched again once its scene has gone.
platform::Ref<platform::SceneContext>& CachedContext() {
    static platform::Ref<platform::SceneContext> context;
    return context;
}
} // namespace

std::shared_ptr<platform::di::DiContainer> BindingUtils::GetCurrentContainer() {
    auto& cached = CachedContext();
    if (!cached) cached = platform::SceneContext::FindCurrent();
    if (!cached || !cached->Container()) throw NullReferenceException();
    return cached->Container();
}

} // namespace foundation

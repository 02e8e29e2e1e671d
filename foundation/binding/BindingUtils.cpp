#include "foundation/binding/BindingUtils.h"

#include "foundation/utility/Exceptions.h"

namespace foundation {
namespace {
BindingUtils::ContainerFinder& Finder() {
    static BindingUtils::ContainerFinder finder;
    return finder;
}
} // namespace

void BindingUtils::SetCurrentContainerFinder(ContainerFinder finder) { Finder() = std::move(finder); }

std::shared_ptr<platform::di::DiContainer> BindingUtils::GetCurrentContainer() {
    auto container = Finder() ? Finder()() : nullptr;
    if (!container) throw NullReferenceException();
    return container;
}

} // namespace foundation

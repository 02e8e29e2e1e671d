/*
 * Turns a std::type_info into a short class name, preferring the registered name and falling back
 * to the demangled one.
 */
#include "ui/presenters/RuntimeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/TypeName.h"
#include "platform/core/TypeRegistry.h"

namespace ui {

std::string RuntimeClassName(const std::type_info& type) {
    if (auto* info = platform::TypeRegistry::Instance().Find(type)) return info->name;
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return platform::ShortTypeName(status == 0 && demangled ? demangled.get() : type.name());
}

} // namespace ui

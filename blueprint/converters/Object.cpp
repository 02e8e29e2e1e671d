/*
 * Turns compiler type names into readable ones and builds the error thrown when a boxed value has
 * another type than the one asked for.
 */
#include "blueprint/converters/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace blueprint::detail {

std::string DemangledName(const char* mangledName) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangledName);
}

std::string DemangledName(const std::type_info& type) { return DemangledName(type.name()); }

void ThrowCannotConvert(const std::type_info& from, std::string_view to) {
    throw std::invalid_argument("Object of type '" + DemangledName(from) + "' cannot be converted to type '" +
                                std::string(to) + "'.");
}

} // namespace blueprint::detail

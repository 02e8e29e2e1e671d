/*
 * Turns a language value into its name through Boost.Describe's enum lookup.
 */
#include "foundation/region/SystemLanguage.h"

#include <boost/describe/enum_to_string.hpp>

namespace foundation {

std::string SystemLanguageName(SystemLanguage language) {
    return boost::describe::enum_to_string(language, "Unknown");
}

} // namespace foundation

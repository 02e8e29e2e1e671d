#include "foundation/region/SystemLanguage.h"

#include <boost/describe/enum_to_string.hpp>

#include <atomic>

namespace foundation {

namespace {
std::atomic<SystemLanguage> deviceLanguage{SystemLanguage::Unknown};
} // namespace

std::string SystemLanguageName(SystemLanguage language) {
    return boost::describe::enum_to_string(language, "Unknown");
}

SystemLanguage DeviceSystemLanguage::Get() { return deviceLanguage.load(); }

void DeviceSystemLanguage::Set(SystemLanguage language) { deviceLanguage.store(language); }

} // namespace foundation

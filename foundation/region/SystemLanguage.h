// The device's system language as the engine reports it, and the stand-in for the engine's report
// of it until the engine's device information carries one.
#pragma once

#include <boost/describe/enum.hpp>

#include <string>

namespace foundation {

enum class SystemLanguage {
    English,
    German,
    Hungarian,
    Japanese,
    Latvian,
    Norwegian,
    Polish,
    Portuguese,
    SerboCroatian,
    Swedish,
    Ukrainian,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};
BOOST_DESCRIBE_ENUM(SystemLanguage, English, German, Hungarian, Japanese, Latvian, Norwegian, Polish, Portuguese,
                    SerboCroatian, Swedish, Ukrainian, ChineseSimplified, ChineseTraditional, Unknown)

// The member's name ("SerboCroatian"); "Unknown" for a value outside the list.
std::string SystemLanguageName(SystemLanguage language);

// What the device reports; Unknown until set. Safe to read and set from any thread.
class DeviceSystemLanguage {
public:
    static SystemLanguage Get();
    static void Set(SystemLanguage language);
};

} // namespace foundation

// The device's system languages by the engine's names for them (platform::Application::systemLanguage
// reports the name).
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

} // namespace foundation

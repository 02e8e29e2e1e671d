// Guesses the player's country from a language name or the device's language, and tells whether a
// country is in the European Union or the European Economic Area. Fixed tables, no state.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace foundation {

class RegionHelper {
public:
    static constexpr std::string_view COUNTRY_CODE_DEFAULT = "us";
    static constexpr std::string_view LANG_CODE_DEFAULT = "en";

    // English language names, lower case (UTF-8), and the two-letter code at the same position.
    static const std::array<std::string_view, 182> ListLang;
    static const std::array<std::string_view, 182> ListLangCode;
    // Flat (language code, country code) pairs.
    static const std::array<std::string_view, 104> ListCountryCode;
    static const std::array<std::string_view, 27> ListEUCountryCode;
    static const std::array<std::string_view, 3> ListEEACountryCode;

    // The country of the first listed language whose name contains `lang` (lower-cased); "us" when
    // no name matches or the language has no country.
    static std::string GetCountryCodeByLang(std::string_view lang);
    static std::string GetCountryCodeByDeviceLang();

    // Exact, case-sensitive membership of the EU or EEA lists.
    static bool IsEUAndEEACountry(std::string_view countryCode);
    static bool IsEUAndEEACountry();
};

} // namespace foundation

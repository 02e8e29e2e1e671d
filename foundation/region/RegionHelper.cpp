/*
 * Maps a language name to a country code in two steps over fixed tables, first name to language
 * code, then language code to country code, with a default for each step. The device form feeds
 * the engine's language name into the same path, and the membership test without argument builds
 * on that. Input is lowered before it is compared with the names, whereas country codes are
 * compared as they are.
 */
#include "foundation/region/RegionHelper.h"

#include <algorithm>

#include "platform/engine/Application.h"

namespace foundation {

namespace {

// Names must be lower case, because only the input is lowered, and each must keep its position,
// which selects the code in kListLangCode. Order matters too, as the first name containing the
// text wins: "ndebele" finds "north ndebele" at 109 before "south ndebele" at 115.
constexpr auto kListLang = std::to_array<std::string_view>({
    /*   0 */ "abkhaz", "afar", "afrikaans", "akan", "albanian", "amharic", "arabic", "aragonese", "armenian", "assamese",
    /*  10 */ "avaric", "avestan", "aymara", "azerbaijani", "bambara", "bashkir", "basque", "belarusian", "bengali", "bihari",
    /*  20 */ "bislama", "bosnian", "breton", "bulgarian", "burmese", "catalan; valencian", "chamorro", "chechen", "chichewa;", "chinese",
    /*  30 */ "chuvash", "cornish", "corsican", "cree", "serbocroatian", "czech", "danish", "divehi", "dutch", "english",
    /*  40 */ "esperanto", "estonian", "ewe", "faroese", "fijian", "finnish", "french", "fula", "galician", "georgian",
    /*  50 */ "german", "greek", "guarani", "gujarati", "haitian", "hausa", "hebrew", "herero", "hindi", "hiri motu",
    /*  60 */ "hungarian", "interlingua", "indonesian", "interlingue", "irish", "igbo", "inupiaq", "ido", "icelandic", "italian",
    /*  70 */ "inuktitut", "japanese", "javanese", "kalaallisut", "kannada", "kanuri", "kashmiri", "kazakh", "khmer", "kikuyu",
    /*  80 */ "kinyarwanda", "kirghiz", "komi", "kongo", "korean", "kurdish", "kwanyama", "latin", "luxembourgish", "luganda",
    /*  90 */ "limburgish", "lingala", "lao", "lithuanian", "luba-katanga", "latvian", "manx", "macedonian", "malagasy", "malay",
    /* 100 */ "malayalam", "maltese", "mäori", "marathi", "marshallese", "mongolian", "nauru", "navajo", "norwegian", "north ndebele",
    /* 110 */ "nepali", "ndonga", "norwegian nynorsk", "norwegian", "nuosu", "south ndebele", "occitan", "ojibwe", "church slavic", "oromo",
    /* 120 */ "oriya", "ossetian", "panjabi", "päli", "persian", "polish", "pashto", "portuguese", "quechua", "romansh",
    /* 130 */ "kirundi", "romanian", "russian", "sanskrit", "sardinian", "sindhi", "northern sami", "samoan", "sango", "serbian",
    /* 140 */ "scottish gaelic", "shona", "sinhala", "slovak", "slovenian", "somali", "southern sotho", "spanish", "sundanese", "swahili",
    /* 150 */ "swati", "swedish", "tamil", "telugu", "tajik", "thai", "tigrinya", "tibetan standard", "turkmen", "tagalog",
    /* 160 */ "tswana", "tonga", "turkish", "tsonga", "tatar", "twi", "tahitian", "uighur", "ukrainian", "urdu",
    /* 170 */ "uzbek", "venda", "vietnamese", "volapã¼k", "walloon", "welsh", "wolof", "western frisian", "xhosa", "yiddish",
    /* 180 */ "yoruba", "zhuang, chuang",
});

// The code of the name at the same position of kListLang, ten to a line like the names.
constexpr auto kListLangCode = std::to_array<std::string_view>({
    "ab", "aa", "af", "ak", "sq", "am", "ar", "an", "hy", "as",
    "av", "ae", "ay", "az", "bm", "ba", "eu", "be", "bn", "bh",
    "bi", "bs", "br", "bg", "my", "ca", "ch", "ce", "ny", "zh",
    "cv", "kw", "co", "cr", "hr", "cs", "da", "dv", "nl", "en",
    "eo", "et", "ee", "fo", "fj", "fi", "fr", "ff", "gl", "ka",
    "de", "el", "gn", "gu", "ht", "ha", "he", "hz", "hi", "ho",
    "hu", "ia", "id", "ie", "ga", "ig", "ik", "io", "is", "it",
    "iu", "ja", "jv", "kl", "kn", "kr", "ks", "kk", "km", "ki",
    "rw", "ky", "kv", "kg", "ko", "ku", "kj", "la", "lb", "lg",
    "li", "ln", "lo", "lt", "lu", "lv", "gv", "mk", "mg", "ms",
    "ml", "mt", "mi", "mr", "mh", "mn", "na", "nv", "nb", "nd",
    "ne", "ng", "nn", "no", "ii", "nr", "oc", "oj", "cu", "om",
    "or", "os", "pa", "pi", "fa", "pl", "ps", "pt", "qu", "rm",
    "rn", "ro", "ru", "sa", "sc", "sd", "se", "sm", "sg", "sr",
    "gd", "sn", "si", "sk", "sl", "so", "st", "es", "su", "sw",
    "ss", "sv", "ta", "te", "tg", "th", "ti", "bo", "tk", "tl",
    "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur",
    "uz", "ve", "vi", "vo", "wa", "cy", "wo", "fy", "xh", "yi",
    "yo", "za",
});

// Even positions hold language codes and odd ones the country chosen for them. A language appears
// once as a key, but a country may repeat: "ca", "es", "eu" and "gl" all lead to "es".
constexpr auto kListCountryCode = std::to_array<std::string_view>({
    "af", "za",
    "ar", "sa",
    "be", "by",
    "bg", "bg",
    "bs", "ba",
    "ca", "es",
    "cs", "cz",
    "da", "dk",
    "de", "de",
    "el", "gr",
    "en", "us",
    "es", "es",
    "et", "ee",
    "eu", "es",
    "fa", "ir",
    "fi", "fi",
    "fr", "fr",
    "gl", "es",
    "he", "il",
    "hi", "in",
    "hr", "hr",
    "id", "id",
    "is", "is",
    "it", "it",
    "ja", "jp",
    "ka", "ge",
    "km", "kh",
    "kn", "in",
    "ko", "kr",
    "lo", "la",
    "lt", "lt",
    "mi", "nz",
    "ml", "in",
    "ms", "my",
    "nl", "nl",
    "nn", "no",
    "no", "no",
    "ph", "ph",
    "pt", "pt",
    "ro", "ro",
    "ru", "ru",
    "sk", "sk",
    "sl", "si",
    "so", "so",
    "sq", "al",
    "sv", "se",
    "ta", "in",
    "th", "th",
    "tr", "tr",
    "uk", "ua",
    "vi", "vn",
    "zh", "cn",
});

// Country codes, not language codes: Greece is "gr" here although its language is "el", and Sweden
// is "se", not "sv".
constexpr auto kListEUCountryCode = std::to_array<std::string_view>({
    "at", "be", "bg", "hr", "cy", "cz", "dk", "ee", "fi", "fr", "de", "gr", "hu", "ie",
    "it", "lv", "lt", "lu", "mt", "nl", "pl", "pt", "ro", "sk", "si", "es", "se",
});

constexpr auto kListEEACountryCode = std::to_array<std::string_view>({"no", "is", "li"});

// Changing a table's length breaks the build here until the counts, and the array sizes in the
// header, are changed with it. Equal lengths let one index serve names and codes, and an even
// count gives every language code in the pairs its country.
static_assert(kListLang.size() == 182 && kListLangCode.size() == kListLang.size());
static_assert(kListCountryCode.size() == 104 && kListCountryCode.size() % 2 == 0);
static_assert(kListEUCountryCode.size() == 27 && kListEEACountryCode.size() == 3);

// Lower case as the device's culture would: ASCII letters and the accented capitals of the Latin-1
// range (UTF-8 C3 80..C3 9E, without the multiplication sign), so "MÄORI" finds "mäori".
std::string ToLowerText(std::string_view text) {
    std::string lower(text);
    for (size_t i = 0; i < lower.size(); ++i) {
        auto c = static_cast<unsigned char>(lower[i]);
        if (c >= 'A' && c <= 'Z') {
            lower[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && i + 1 < lower.size()) {
            auto next = static_cast<unsigned char>(lower[i + 1]);
            // The small letter lies 0x20 above its capital in the second byte: C3 84 (Ä) becomes
            // C3 A4 (ä). The range stops before 9F, the sharp s, which is already a small letter.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) lower[i + 1] = static_cast<char>(next + 0x20);
            // The second byte belongs to the same character, so it is stepped over whether or not
            // it was changed.
            ++i;
        }
    }
    return lower;
}

// The size is deduced, so lists of different lengths share one linear search. string_view compares
// the characters, not the pointers.
template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// The public arrays are copies with the sizes the header declares. The functions below read the
// constants above directly.
const std::array<std::string_view, 182> RegionHelper::ListLang = kListLang;
const std::array<std::string_view, 182> RegionHelper::ListLangCode = kListLangCode;
const std::array<std::string_view, 104> RegionHelper::ListCountryCode = kListCountryCode;
const std::array<std::string_view, 27> RegionHelper::ListEUCountryCode = kListEUCountryCode;
const std::array<std::string_view, 3> RegionHelper::ListEEACountryCode = kListEEACountryCode;

// "Japanese" is lowered to "japanese", found at position 71, gives "ja" and from there "jp".
std::string RegionHelper::GetCountryCodeByLang(std::string_view lang) {
    const std::string lower = ToLowerText(lang);
    // Stays in place when no name matches, and the pair "en", "us" then gives the result.
    std::string_view langCode = LANG_CODE_DEFAULT;
    for (size_t i = 0; i < kListLang.size(); ++i) {
        // Looks for the input inside the listed name, so "catalan" matches "catalan; valencian"
        // and gives "ca", then "es". The reverse does not hold: input longer than the listed name
        // finds nothing there.
        if (kListLang[i].find(lower) != std::string_view::npos) {
            langCode = kListLangCode[i];
            break;
        }
    }
    // Steps by two so that a country is not taken for a language. "sa" is the code of Sanskrit but
    // also the country paired with "ar"; a step of one would match it there and return the next
    // entry, "be".
    for (size_t i = 0; i + 1 < kListCountryCode.size(); i += 2) {
        if (kListCountryCode[i] == langCode) return std::string(kListCountryCode[i + 1]);
    }
    return std::string(COUNTRY_CODE_DEFAULT);
}

std::string RegionHelper::GetCountryCodeByDeviceLang() {
    // The engine's "SerboCroatian" is lowered to "serbocroatian", which the names list in that
    // spelling, and gives "hr" for both language and country.
    return GetCountryCodeByLang(platform::Application::systemLanguage());
}

bool RegionHelper::IsEUAndEEACountry(std::string_view countryCode) {
    // The lists are disjoint and in lower case: "de" is found in the first, "no" in the second,
    // and "DE" in neither.
    return Contains(kListEUCountryCode, countryCode) || Contains(kListEEACountryCode, countryCode);
}

// Judges by the device's language, not its location: "German" gives "de" and so true, while a
// language that falls back to "us" gives false.
bool RegionHelper::IsEUAndEEACountry() { return IsEUAndEEACountry(GetCountryCodeByDeviceLang()); }

} // namespace foundation

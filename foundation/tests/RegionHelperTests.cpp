/*
 * Checks how a language name becomes a two-letter country code, and whether that country belongs
 * to the EU or the European Economic Area. The plain tests pass names and codes in directly and
 * also look at the parallel tables of names and codes. The fixture test sets the language the
 * engine reports and calls the overloads without arguments, which follow it. That language is
 * engine-wide state, so the fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/region/RegionHelper.h"
#include "foundation/region/SystemLanguage.h"
#include "platform/engine/Application.h"

using foundation::RegionHelper;
using foundation::SystemLanguage;

TEST(RegionHelper, CountryByLanguageName) {
    struct Case {
        const char* lang;
        const char* country;
    };
    const std::vector<Case> cases = {
        {"German", "de"},
        {"SerboCroatian", "hr"},
        {"Norwegian", "us"},          // the first "norwegian" is nb, which has no country
        {"", "us"},                   // matches "abkhaz", no country
        {"Portuguese", "pt"},
        {"Japanese", "jp"},
        {"Ukrainian", "ua"},
        {"Swedish", "se"},
        {"slov", "sk"},               // "slovak" comes before "slovenian"
        {"Slovenian", "si"},
        {"nynorsk", "no"},
        {"English", "us"},
        {"Hungarian", "us"},
        {"ChineseSimplified", "us"},  // no name contains it: English
        {"Chinese", "cn"},
        {"MÄORI", "nz"},
        {"volapã¼k", "us"},           // vo has no country
    };
    // Matching ignores case and accepts part of a table name, so "slov" is enough to find Slovak.
    // The first match decides, even when a later entry of the same name has a country.
    for (const auto& c : cases) EXPECT_EQ(RegionHelper::GetCountryCodeByLang(c.lang), c.country) << c.lang;
}

TEST(RegionHelper, EuropeanUnionAndEconomicAreaMembership) {
    struct Case {
        const char* country;
        bool member;
    };
    // Norway, Liechtenstein and Iceland count through the Economic Area. "DE" is not a member
    // because codes are compared with their case.
    const std::vector<Case> cases = {
        {"de", true}, {"se", true}, {"no", true}, {"li", true}, {"is", true},
        {"us", false}, {"gb", false}, {"ch", false}, {"DE", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RegionHelper::IsEUAndEEACountry(c.country), c.member) << c.country;
}

TEST(RegionHelper, TablesLineUp) {
    // The same name stands at 108 and 113 with different codes, so a first-match search by name
    // stops at nb.
    EXPECT_EQ(RegionHelper::ListLang[108], "norwegian");
    EXPECT_EQ(RegionHelper::ListLangCode[108], "nb");
    EXPECT_EQ(RegionHelper::ListLang[113], "norwegian");
    EXPECT_EQ(RegionHelper::ListLangCode[113], "no");
    EXPECT_EQ(RegionHelper::ListLang[102], "m\xC3\xA4ori");
    EXPECT_EQ(RegionHelper::ListLang[173], "volap\xC3\xA3\xC2\xBCk");
    EXPECT_EQ(RegionHelper::ListLangCode[181], "za");
    EXPECT_EQ(RegionHelper::ListCountryCode.front(), "af");
    EXPECT_EQ(RegionHelper::ListCountryCode.back(), "cn");
}

class RegionHelperDevice : public ::testing::Test {
protected:
    void TearDown() override { platform::Application::SetSystemLanguage(saved_); }
    // Read while the fixture is constructed, before the test body changes the language.
    std::string saved_ = platform::Application::systemLanguage();
};

TEST_F(RegionHelperDevice, FollowsTheLanguageTheEngineReports) {
    struct Case {
        SystemLanguage language;
        const char* country;
        bool member;
    };
    const std::vector<Case> cases = {
        {SystemLanguage::German, "de", true},
        {SystemLanguage::Swedish, "se", true},
        {SystemLanguage::SerboCroatian, "hr", true},
        {SystemLanguage::Norwegian, "us", false},
        {SystemLanguage::ChineseTraditional, "us", false},
        {SystemLanguage::Unknown, "us", false},
    };
    for (const auto& c : cases) {
        platform::Application::SetSystemLanguage(foundation::SystemLanguageName(c.language));
        EXPECT_EQ(RegionHelper::GetCountryCodeByDeviceLang(), c.country) << foundation::SystemLanguageName(c.language);
        EXPECT_EQ(RegionHelper::IsEUAndEEACountry(), c.member) << foundation::SystemLanguageName(c.language);
    }
}

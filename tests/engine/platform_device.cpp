/*
 * Checks how locale names are split into a language code, country code and language number, and
 * how numbers map back to codes. The cases run through one parameterised test that sets the locale
 * and reads it back, while the other tests use the number table and the environment. The locale is
 * shared by the whole process, so tests that change it finish by setting "en".
 */
#include <gtest/gtest.h>

#include "../support/TestNames.h"
#include "engine/Device.h"

using engine::Device;

namespace {

struct LocaleCase {
    const char* locale;
    const char* language;
    const char* country;
    int number;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << '"' << c.locale << '"';
}

class DeviceLocale : public ::testing::TestWithParam<LocaleCase> {
  protected:
    void TearDown() override { Device::setLocale("en"); }
};

TEST_P(DeviceLocale, ParsesLanguageCountryAndNumber) {
    const auto& c = GetParam();
    Device::setLocale(c.locale);
    EXPECT_EQ(Device::getLanguageCode(), c.language);
    EXPECT_EQ(Device::getCountryCode(), c.country);
    EXPECT_EQ(Device::getLanguageNumber(), c.number);
}

// "TR_tr" shows that letter case is normalised on both sides of the separator. Finnish keeps its
// own code "fi" but shares number 0 with English, so a number alone doesn't identify the language.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLocale,
    ::testing::Values(LocaleCase{"en", "en", "", 0}, LocaleCase{"fr", "fr", "", 2},
                      LocaleCase{"de_DE.UTF-8", "de", "DE", 4}, LocaleCase{"pt-BR", "pt", "BR", 8},
                      LocaleCase{"zh_CN", "zh", "CN", 1}, LocaleCase{"TR_tr", "tr", "TR", 11},
                      LocaleCase{"sv_SE@euro", "sv", "SE", 9}, LocaleCase{"C", "en", "", 0},
                      LocaleCase{"POSIX", "en", "", 0}, LocaleCase{"", "en", "", 0},
                      LocaleCase{"ja_JP", "ja", "JP", 12}, LocaleCase{"fi_FI", "fi", "FI", 0}),
    testnames::ByDescription());

TEST(Device, NumbersAndCodesMapBothWays) {
    const char* table[] = {"en", "zh", "fr", "it", "de", "es", "ru", "nl", "pt", "sv", "pl", "tr"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Device::languageNumberForCode(table[i]), i);
        EXPECT_EQ(Device::codeForLanguageNumber(i), table[i]);
    }
    EXPECT_EQ(Device::codeForLanguageNumber(-1), "en");
    EXPECT_EQ(Device::codeForLanguageNumber(999), "en");
}

TEST(Device, EnvironmentPrefersLcAllOverLang) {
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    setenv("LANG", "ru_RU.UTF-8", 1);
    Device::setLocaleFromEnvironment();
    EXPECT_EQ(Device::getLanguageCode(), "it");
    // With both LC_ variables gone, LANG alone decides.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    Device::setLocaleFromEnvironment();
    EXPECT_EQ(Device::getLanguageCode(), "ru");
    Device::setLocale("en");
}

}  // namespace

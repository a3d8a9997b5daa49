/*
 * Checks the locale name, country, date, time and number texts that are derived from the
 * environment. The base fixture clears the locale variables and points LOCPATH at an empty folder,
 * so the expected texts are those used when the C library finds no such locale. The derived
 * fixture compiles a real locale and points LOCPATH there instead, to show that its formats are
 * then used. Tests set variables either for one loop pass or, through the fixture, until the test
 * ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/LocaleInfo.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::DateTime;
using platform::LocaleInfo;
using testenv::ScopedEnv;

// The UTF-8 bytes of U+00A0. They are a string of their own because a digit written right after
// \xA0 in the same literal would be read as part of the escape.
constexpr const char* kNoBreakSpace = "\xC2\xA0";
// The day of the week stands between month and day: 12, then 1 for Monday, then 14.
const DateTime kAfternoon{2026, 12, 1, 14, 13, 5, 9, 0};  // Monday 14 December 2026, 13:05:09

// Every locale variable cleared, and a private empty locale folder so that no locale of the
// machine is installed: the outcome does not depend on which locales the machine has.
class LocaleInfoTest : public ::testing::Test {
protected:
    LocaleInfoTest() {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_TIME", "LC_NUMERIC", "LANG",
                                 "VELUNDER_LOCALE_NAME", "VELUNDER_COUNTRY"}) {
            // An empty optional unsets the variable. The two VELUNDER overrides are cleared as
            // well, since they would outrank the locale in the tests below.
            m_env.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
        }
        m_env.push_back(std::make_unique<ScopedEnv>("LOCPATH", m_noLocales.Path()));
    }

    // The object goes into m_env because a local one would end its setting on return. A later call
    // for the same variable replaces the value seen until then.
    void Use(const char* variable, const char* value) {
        m_env.push_back(std::make_unique<ScopedEnv>(variable, value));
    }

    // Declared before m_env and therefore destroyed after it, so the folder that LOCPATH names
    // outlives the setting.
    testenv::TempDir m_noLocales;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

TEST_F(LocaleInfoTest, CrtLocaleNameFollowsTheUsersLocale) {
    // The code page goes with the language and not with the encoding given: hu_HU.ISO-8859-2 still
    // yields 1250. A bare "de" gets Germany as its country, while C, POSIX and the unknown eo_XX
    // all yield "C".
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "Japanese_Japan.932"},
        {"pl_PL.UTF-8", "Polish_Poland.1250"},
        {"hu_HU.ISO-8859-2", "Hungarian_Hungary.1250"},
        {"ru_RU.UTF-8", "Russian_Russia.1251"},
        {"en_US.UTF-8", "English_United States.1252"},
        {"en_GB", "English_United Kingdom.1252"},
        {"de_DE.UTF-8@euro", "German_Germany.1252"},
        {"de_AT.UTF-8", "German_Austria.1252"},
        {"de", "German_Germany.1252"},
        {"fr_FR.UTF-8", "French_France.1252"},
        {"es_ES.UTF-8", "Spanish_Spain.1252"},
        {"pt_BR.UTF-8", "Portuguese_Brazil.1252"},
        {"it_IT.UTF-8", "Italian_Italy.1252"},
        {"nl_NL.UTF-8", "Dutch_Netherlands.1252"},
        {"sv_SE.UTF-8", "Swedish_Sweden.1252"},
        {"nb_NO.UTF-8", "Norwegian_Norway.1252"},
        {"cs_CZ.UTF-8", "Czech_Czech Republic.1250"},
        {"uk_UA.UTF-8", "Ukrainian_Ukraine.1251"},
        {"el_GR.UTF-8", "Greek_Greece.1253"},
        {"tr_TR.UTF-8", "Turkish_Turkey.1254"},
        {"zh_CN.UTF-8", "Chinese_China.936"},
        {"zh_TW.UTF-8", "Chinese (Traditional)_Taiwan.950"},
        {"ko_KR.UTF-8", "Korean_Korea.949"},
        {"C", "C"},
        {"C.UTF-8", "C"},
        {"POSIX", "C"},
        {"eo_XX.UTF-8", "C"},
    };
    for (const auto& [locale, expected] : cases) {
        // Limited to one pass, so that the check after the loop finds no locale variable set.
        ScopedEnv lang("LANG", locale);
        EXPECT_EQ(LocaleInfo::CrtLocaleName(), expected) << locale;
    }
    EXPECT_EQ(LocaleInfo::CrtLocaleName(), "C") << "nothing set";
}

TEST_F(LocaleInfoTest, CharacterTypeCategoryDecidesAndLcAllBeatsIt) {
    Use("LANG", "de_DE.UTF-8");
    // LC_TIME differs from LANG on purpose: it must not influence the name. The settings add up
    // from here, so each step shows the newer variable beating those already set.
    Use("LC_TIME", "fr_FR.UTF-8");
    EXPECT_EQ(LocaleInfo::CrtLocaleName(), "German_Germany.1252");
    Use("LC_CTYPE", "ja_JP.UTF-8");
    EXPECT_EQ(LocaleInfo::CrtLocaleName(), "Japanese_Japan.932");
    Use("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(LocaleInfo::CrtLocaleName(), "Russian_Russia.1251");
}

TEST_F(LocaleInfoTest, PolishWithAWesternCodePageOnlyThroughTheOverride) {
    for (const char* locale : {"pl_PL.UTF-8", "pl_PL.ISO-8859-1", "pl_PL.CP1252", "pl_US", "pl"}) {
        ScopedEnv lang("LANG", locale);
        const std::string name = LocaleInfo::CrtLocaleName();
        // Only the two ends are compared, which leaves the country part open for cases such as
        // pl_US. The last five characters are the dot and the four digits of the code page.
        EXPECT_EQ(name.substr(0, 7), "Polish_") << locale;
        EXPECT_EQ(name.substr(name.size() - 5), ".1250") << locale;
    }
    Use("VELUNDER_LOCALE_NAME", "Polish_Poland.1252");
    EXPECT_EQ(LocaleInfo::CrtLocaleName(), "Polish_Poland.1252");
}

TEST_F(LocaleInfoTest, CountryAndTelephoneCode) {
    // A bare language brings its default country, and C counts as US. The unknown country ZZ is
    // still returned as given, but its telephone code is empty.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"en_US.UTF-8", "US", "1"}, {"de_DE.UTF-8", "DE", "49"}, {"de_AT.UTF-8", "AT", "43"},
        {"de", "DE", "49"},         {"ja_JP.UTF-8", "JP", "81"}, {"C", "US", "1"},
        {"en_ZZ", "ZZ", ""},
    };
    for (const auto& [locale, country, phone] : cases) {
        ScopedEnv lang("LANG", locale);
        EXPECT_EQ(LocaleInfo::CountryIso(), country) << locale;
        EXPECT_EQ(LocaleInfo::PhoneCountryCode(), phone) << locale;
    }
    Use("LANG", "de_DE.UTF-8");
    // The override must change both answers although LANG still says Germany.
    Use("VELUNDER_COUNTRY", "JP");
    EXPECT_EQ(LocaleInfo::CountryIso(), "JP");
    EXPECT_EQ(LocaleInfo::PhoneCountryCode(), "81");
}

TEST_F(LocaleInfoTest, FormatsOfLocalesThatAreNotInstalled) {
    struct Case {
        const char* locale;
        const char* date;
        const char* time;
        const char* timeWithoutSeconds;
    };
    // C and the unknown xx_YY share the American forms. Hour 13 becomes 1 with PM there and stays
    // 13 in the other locales.
    const Case cases[] = {
        {"C", "12/14/2026", "1:05:09 PM", "1:05 PM"},
        {"en_US.UTF-8", "12/14/2026", "1:05:09 PM", "1:05 PM"},
        {"en_GB.UTF-8", "14/12/2026", "13:05:09", "13:05"},
        {"de_DE.UTF-8", "14.12.2026", "13:05:09", "13:05"},
        {"fr_FR.UTF-8", "14/12/2026", "13:05:09", "13:05"},
        {"pl_PL.UTF-8", "2026-12-14", "13:05:09", "13:05"},
        {"ja_JP.UTF-8", "2026/12/14", "13:05:09", "13:05"},
        {"zh_CN.UTF-8", "2026/12/14", "13:05:09", "13:05"},
        {"xx_YY.UTF-8", "12/14/2026", "1:05:09 PM", "1:05 PM"},
    };
    for (const auto& c : cases) {
        ScopedEnv lang("LANG", c.locale);
        EXPECT_EQ(LocaleInfo::FormatShortDate(kAfternoon), c.date) << c.locale;
        EXPECT_EQ(LocaleInfo::FormatTime(kAfternoon), c.time) << c.locale;
        // Without seconds the PM marker has to stay: "1:05:09 PM" becomes "1:05 PM".
        EXPECT_EQ(LocaleInfo::FormatTime(kAfternoon, false), c.timeWithoutSeconds) << c.locale;
    }
    // Morning and midnight in the twelve-hour clock.
    Use("LANG", "en_US.UTF-8");
    // Hour 0 reads as 12 AM, and month 1 with day 5 shows that the American date is not padded
    // with zeros.
    EXPECT_EQ(LocaleInfo::FormatTime({2026, 1, 4, 1, 0, 0, 0, 0}, false), "12:00 AM");
    EXPECT_EQ(LocaleInfo::FormatShortDate({2026, 1, 4, 5, 9, 0, 0, 0}), "1/5/2026");
}

TEST_F(LocaleInfoTest, GroupedNumbersOfLocalesThatAreNotInstalled) {
    // Groups of three count from the right, so 999 has no separator and 1234567 splits into 1, 234
    // and 567. The long value is the largest that 64 bits hold.
    const std::tuple<const char*, unsigned long long, std::string> cases[] = {
        {"C", 0, "0"},
        {"C", 999, "999"},
        {"C", 12345, "12,345"},
        {"en_US.UTF-8", 1234567, "1,234,567"},
        {"en_US.UTF-8", 18446744073709551615ull, "18,446,744,073,709,551,615"},
        {"de_DE.UTF-8", 12345, "12.345"},
        {"fr_FR.UTF-8", 1234567, std::string("1") + kNoBreakSpace + "234" + kNoBreakSpace + "567"},
    };
    for (const auto& [locale, value, expected] : cases) {
        ScopedEnv lang("LANG", locale);
        EXPECT_EQ(LocaleInfo::FormatGroupedNumber(value), expected) << locale << " " << value;
    }
}

// With the locale installed, its own formats are used. Each test compiles the locale it needs
// into a private folder; machines without the locale sources skip the test.
class InstalledLocaleTest : public LocaleInfoTest {
protected:
    void UseInstalled(const std::string& locale) {
        // The compiled locale goes into a folder named like de_DE.UTF-8, which is the name that
        // LANG then asks for below LOCPATH.
        const auto run = testenv::RunProcess(
            {"localedef", "-i", locale, "-f", "UTF-8", m_locales / (locale + ".UTF-8")});
        if (run.exitCode != 0) GTEST_SKIP() << "localedef cannot build " << locale << " here";
        Use("LOCPATH", m_locales.Path().c_str());
        Use("LANG", (locale + ".UTF-8").c_str());
    }

    testenv::TempDir m_locales;
};

TEST_F(InstalledLocaleTest, FormatsComeFromTheInstalledLocale) {
    UseInstalled("de_DE");
    // GTEST_SKIP inside UseInstalled leaves only that helper. Without this return the expectations
    // would run with no locale installed.
    if (IsSkipped()) return;
    EXPECT_EQ(LocaleInfo::FormatShortDate(kAfternoon), "14.12.2026");
    EXPECT_EQ(LocaleInfo::FormatTime(kAfternoon), "13:05:09");
    EXPECT_EQ(LocaleInfo::FormatTime(kAfternoon, false), "13:05");
    EXPECT_EQ(LocaleInfo::FormatGroupedNumber(1234567), "1.234.567");
}

// The Japanese format puts a unit after each number. Leaving out the seconds must take 秒 along and
// keep the 分 of the minutes.
TEST_F(InstalledLocaleTest, SecondsWithAUnitAfterThemDropWithTheirUnit) {
    UseInstalled("ja_JP");
    if (IsSkipped()) return;
    const std::string withSeconds = LocaleInfo::FormatTime(kAfternoon);
    const std::string without = LocaleInfo::FormatTime(kAfternoon, false);
    EXPECT_EQ(withSeconds, "13時05分09秒");
    EXPECT_EQ(without, "13時05分");
}

}  // namespace

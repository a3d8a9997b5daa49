#pragma once
// The user's locale as the program stores and shows it: the C runtime's locale name
// ("English_United States.1252", the form the settings and reports carry), the country, and
// date, time and number formats.

#include <string>

#include "platform/Clock.h"

namespace platform {

class LocaleInfo {
public:
    // VELUNDER_LOCALE_NAME when set; otherwise built from the user's locale (LC_ALL, LC_CTYPE,
    // LANG): ja_JP.* -> "Japanese_Japan.932", pl_PL.* -> "Polish_Poland.1250", ru_RU.* ->
    // "Russian_Russia.1251", en_US.* -> "English_United States.1252", C/POSIX -> "C", and so on
    // with each language's Windows code page. Looked up afresh at every call.
    static std::string CrtLocaleName();

    // Two-letter ISO 3166 country of the user's locale ("US"); VELUNDER_COUNTRY overrides it.
    static std::string CountryIso();
    // Telephone country code ("1", "49"); "" when unknown.
    static std::string PhoneCountryCode();

    // The user locale's short date ("12/14/2026") and default time ("1:05:09 PM") of a local time.
    static std::string FormatShortDate(const DateTime& local);
    static std::string FormatTime(const DateTime& local, bool withSeconds = true);
    // An unsigned number with the locale's digit grouping ("12,345").
    static std::string FormatGroupedNumber(unsigned long long value);
};

}  // namespace platform

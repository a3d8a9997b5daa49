#pragma once
// What the C runtime and the regional settings of Windows call a language and a country, and
// the formats to use where the user's locale is not installed on the machine.

#include <string>
#include <string_view>

namespace platform {

struct LocaleParts {
    std::string language;  // "de", lower case; "" for the C locale
    std::string country;   // "DE", upper case; "" when not given
};

struct LanguageEntry {
    const char* code;         // "de", or "zh_TW" where the country changes the name
    const char* windowsName;  // "German"
    int codePage;             // the language's Windows ANSI code page
    const char* defaultCountry;
};

struct CountryEntry {
    const char* iso;          // "DE"
    const char* windowsName;  // "Germany"
    const char* phoneCode;    // "49"
};

// strftime patterns in the spirit of the Windows defaults, and the thousands separator.
struct FormatEntry {
    const char* code;  // "en_US" or "de"
    const char* shortDate;
    const char* time;
    const char* thousandsSeparator;
};

class LocaleTables {
public:
    // "de_DE.UTF-8@euro" -> {"de", "DE"}; "C", "POSIX", "C.UTF-8" and "" -> {"", ""}.
    static LocaleParts Parse(std::string_view localeName);

    static const LanguageEntry* FindLanguage(const LocaleParts& parts);
    static const CountryEntry* FindCountry(std::string_view iso);
    // The closest entry (language and country, then language, then US English); never null.
    static const FormatEntry& FindFormats(const LocaleParts& parts);
};

}  // namespace platform

/*
 * Answers locale questions from the environment, using the C library's data where the user's
 * locale is installed and LocaleTables where it is not. A date or time format is fetched, expanded
 * to simple conversions, stripped of its seconds if asked, and only then given to strftime_l.
 * Numbers are cut into groups by the locale's own rule. Locale objects are made for each call and
 * passed explicitly, so the process-wide locale is not touched.
 */
#include "platform/LocaleInfo.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/DateTimeTm.h"
#include "platform/LocaleTables.h"

namespace platform {

namespace {

// The user's locale for one category, as setlocale(category, "") would choose it.
std::string UserLocale(const char* categoryVariable) {
    // The first variable that is set and not empty wins, so LC_ALL overrides the category and LANG
    // comes last.
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) return value;
    }
    return "C";
}

// A locale_t for one category of the user's locale; empty when the user's locale is the C
// locale (whose formats no user chose) or is not installed on this machine.
class InstalledLocale {
public:
    InstalledLocale(int mask, const std::string& name) {
        if (!LocaleTables::Parse(name).language.empty()) {
            // newlocale gives null for a locale that is not installed, which leaves the object
            // empty.
            m_locale = newlocale(mask, name.c_str(), static_cast<locale_t>(nullptr));
        }
    }
    ~InstalledLocale() {
        if (m_locale) freelocale(m_locale);
    }
    // A copy would free the same locale_t twice.
    InstalledLocale(const InstalledLocale&) = delete;
    InstalledLocale& operator=(const InstalledLocale&) = delete;

    explicit operator bool() const { return m_locale != nullptr; }
    // Call only when the object tests true. The result is copied because a later nl_langinfo_l
    // call may overwrite the library's text.
    std::string Item(nl_item item) const { return nl_langinfo_l(item, m_locale); }
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale = nullptr;
};

locale_t CLocale() {
    // Made on first use and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// text holds a conversion whole, with its '%' and flags ("%-I" has conversion 'I'), so that joined
// texts give the format back.
struct FormatToken {
    std::string text;
    char conversion = 0;  // 0 for literal text
};

std::vector<FormatToken> Tokenize(const std::string& format) {
    std::vector<FormatToken> tokens;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] == '%' && i + 1 < format.size()) {
            std::size_t end = i + 1;
            while (end < format.size() &&
                   std::string_view("-_0^#OE").find(format[end]) != std::string_view::npos) {
                ++end;
            }
            if (end >= format.size()) break;
            tokens.push_back({format.substr(i, end + 1 - i), format[end]});
            i = end + 1;
        } else {
            // Searching from i + 1 moves the loop on even when a lone '%' ends the format; that
            // '%' becomes literal text.
            const std::size_t next = format.find('%', i + 1);
            const std::size_t end = next == std::string::npos ? format.size() : next;
            // Merging leaves at most one literal between two conversions, so WithoutSeconds need
            // look only at direct neighbours.
            if (!tokens.empty() && tokens.back().conversion == 0) {
                tokens.back().text += format.substr(i, end - i);
            } else {
                tokens.push_back({format.substr(i, end - i), 0});
            }
            i = end;
        }
    }
    return tokens;
}

// Replaces the composite conversions that stand for whole times or dates by their parts, so
// that the seconds can be found and dropped.
std::string Expand(const std::string& format, const InstalledLocale& locale) {
    // One pass: the text put in is not expanded again. A T_FMT of "%r" becomes the locale's
    // T_FMT_AMPM, for instance "%I:%M:%S %p".
    std::string out;
    for (const auto& token : Tokenize(format)) {
        switch (token.conversion) {
            case 'T':
                out += "%H:%M:%S";
                break;
            case 'R':
                out += "%H:%M";
                break;
            case 'D':
                out += "%m/%d/%y";
                break;
            case 'r':
                // Locales without a 12-hour clock can have an empty T_FMT_AMPM.
                out += locale && !locale.Item(T_FMT_AMPM).empty() ? locale.Item(T_FMT_AMPM)
                                                                  : "%I:%M:%S %p";
                break;
            case 'X':
                out += locale ? locale.Item(T_FMT) : "%H:%M:%S";
                break;
            case 'x':
                out += locale ? locale.Item(D_FMT) : "%m/%d/%y";
                break;
            default:
                out += token.text;
        }
    }
    return out;
}

// Drops the seconds with the separator that joins them to the minutes (":", ".") or, where
// the unit follows the number ("%S秒"), with that unit.
std::string WithoutSeconds(const std::string& format) {
    std::vector<FormatToken> tokens = Tokenize(format);
    const auto seconds = std::find_if(tokens.begin(), tokens.end(),
                                      [](const FormatToken& t) { return t.conversion == 'S'; });
    if (seconds == tokens.end()) return format;
    const auto index = static_cast<std::size_t>(seconds - tokens.begin());
    auto isSeparator = [](const FormatToken& t) {
        return t.conversion == 0 && !t.text.empty() &&
               t.text.find_first_not_of(":.") == std::string::npos;
    };
    if (index > 0 && isSeparator(tokens[index - 1])) {
        // Removes separator and seconds together: "%I:%M:%S %p" becomes "%I:%M %p".
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index - 1), seconds + 1);
    } else {
        if (index + 1 < tokens.size() && tokens[index + 1].conversion == 0) {
            std::string& unit = tokens[index + 1].text;
            // Cuts up to the first space, or everything if there is none: "秒 " before "%p" keeps
            // its space, while a final "秒" goes entirely.
            unit.erase(0, std::min(unit.find(' '), unit.size()));
        }
        // Comes after the unit is cut, since erasing shifts the tokens and would make index + 1
        // point past the unit.
        tokens.erase(seconds);
    }
    std::string out;
    for (const auto& token : tokens) out += token.text;
    return out;
}

std::string Format(const std::string& format, const DateTime& local, locale_t locale) {
    const std::tm tm = ToTm(local);
    char buffer[256];
    // strftime_l returns 0 when the result does not fit the buffer, which gives an empty string
    // here.
    const std::size_t size = strftime_l(buffer, sizeof(buffer), format.c_str(), &tm, locale);
    return std::string(buffer, size);
}

std::string FormatDateOrTime(const DateTime& local, bool date, bool withSeconds) {
    const std::string name = UserLocale("LC_TIME");
    const InstalledLocale locale(LC_TIME_MASK, name);
    const FormatEntry& fallback = LocaleTables::FindFormats(LocaleTables::Parse(name));
    std::string format = locale ? locale.Item(date ? D_FMT : T_FMT)
                                : std::string(date ? fallback.shortDate : fallback.time);
    // Needed before WithoutSeconds, which looks for 'S' alone and would miss the seconds inside
    // "%T" or "%r".
    format = Expand(format, locale);
    if (!withSeconds) format = WithoutSeconds(format);
    // With no installed locale the table's format is filled in with the C locale's names.
    return Format(format, local, locale ? locale.Get() : CLocale());
}

// Groups digits from the right as the locale's grouping string says: each byte one group's
// size, the last one repeating, CHAR_MAX or a non-positive size ending the grouping.
std::string Group(const std::string& digits, const std::string& separator,
                  const std::string& grouping) {
    // Collected from the right and joined in reverse. 12345678 with sizes 3, 2 gives "678", "45",
    // "23", "1", so "1,23,45,678" with a comma.
    std::vector<std::string> groups;
    std::size_t remaining = digits.size();
    std::size_t index = 0;
    while (remaining > 0) {
        const int size = grouping.empty() ? 0 : grouping[std::min(index, grouping.size() - 1)];
        // The "<=" makes the last full group the leading one: "123" with size 3 stays whole, with
        // no empty group before it. An empty grouping gives size 0 and leaves the digits
        // undivided.
        if (size <= 0 || size == CHAR_MAX || remaining <= static_cast<std::size_t>(size)) {
            groups.push_back(digits.substr(0, remaining));
            break;
        }
        remaining -= static_cast<std::size_t>(size);
        groups.push_back(digits.substr(remaining, static_cast<std::size_t>(size)));
        ++index;
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty()) out += separator;
        out += *it;
    }
    return out;
}

}  // namespace

std::string LocaleInfo::CrtLocaleName() {
    if (const char* forced = std::getenv("VELUNDER_LOCALE_NAME"); forced && *forced) {
        return forced;
    }
    const LocaleParts parts = LocaleTables::Parse(UserLocale("LC_CTYPE"));
    const LanguageEntry* language = LocaleTables::FindLanguage(parts);
    if (!language) return "C";
    const CountryEntry* country = LocaleTables::FindCountry(parts.country);
    // A country missing from the name or unknown to the table is replaced by the language's
    // default; if that is unknown too, the part between "_" and "." stays empty.
    if (!country) country = LocaleTables::FindCountry(language->defaultCountry);
    return std::string(language->windowsName) + "_" + (country ? country->windowsName : "") + "." +
           std::to_string(language->codePage);
}

std::string LocaleInfo::CountryIso() {
    if (const char* forced = std::getenv("VELUNDER_COUNTRY"); forced && *forced) return forced;
    const LocaleParts parts = LocaleTables::Parse(UserLocale("LC_CTYPE"));
    // A country in the locale name is returned without checking that the tables know it.
    if (!parts.country.empty()) return parts.country;
    // A bare language ("de") stands for its main country; the C locale behaves as US English.
    const LanguageEntry* language = LocaleTables::FindLanguage(parts);
    return language ? language->defaultCountry : "US";
}

std::string LocaleInfo::PhoneCountryCode() {
    // Goes through CountryIso, so VELUNDER_COUNTRY changes the phone code as well; an unknown
    // country gives "".
    const CountryEntry* country = LocaleTables::FindCountry(CountryIso());
    return country ? country->phoneCode : "";
}

std::string LocaleInfo::FormatShortDate(const DateTime& local) {
    // Passing true for the seconds keeps the date format out of WithoutSeconds.
    return FormatDateOrTime(local, true, true);
}

std::string LocaleInfo::FormatTime(const DateTime& local, bool withSeconds) {
    return FormatDateOrTime(local, false, withSeconds);
}

std::string LocaleInfo::FormatGroupedNumber(unsigned long long value) {
    const std::string name = UserLocale("LC_NUMERIC");
    const InstalledLocale locale(LC_NUMERIC_MASK, name);
    // An installed locale decides even when it defines no grouping; the digits then come out
    // plain.
    if (locale) return Group(std::to_string(value), locale.Item(THOUSEP), locale.Item(GROUPING));
    const FormatEntry& fallback = LocaleTables::FindFormats(LocaleTables::Parse(name));
    // "\3" is a single size byte of three, which repeats: 1234567 is cut into 1, 234 and 567.
    return Group(std::to_string(value), fallback.thousandsSeparator, "\3");
}

}  // namespace platform

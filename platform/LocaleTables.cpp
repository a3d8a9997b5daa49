/*
 * Turns a locale name into language and country and looks these up in three fixed tables:
 * languages with their Windows code page, countries with their telephone code, and date, time and
 * number formats. Parse comes first, because the lookups compare text exactly and rely on the
 * letter case it produces. Language and format lookups try language and country together, then the
 * language alone; countries are found by ISO code only. An unknown language or country gives null,
 * while formats fall back to the first row. The results point into the constant tables, so they
 * stay valid and nobody frees them.
 */
#include "platform/LocaleTables.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace platform {

namespace {

// A plain language code serves every country without a row of its own: zh_SG ends at "zh" with
// code page 936, while zh_TW has its own row with 950. Codes need a lower-case language and an
// upper-case country, or they never match what Parse returns. Each country in the last column has
// a row in kCountries; a new one needs a row there too, or FindCountry gives null for it.
constexpr LanguageEntry kLanguages[] = {
    // Traditional Chinese is named by its script; the mainland name is plain "Chinese", which is
    // what the installation medium's folder table looks for.
    {"zh_TW", "Chinese (Traditional)", 950, "TW"},
    {"zh_HK", "Chinese (Traditional)", 950, "HK"},
    {"zh_MO", "Chinese (Traditional)", 950, "MO"},
    {"zh", "Chinese", 936, "CN"},
    {"ja", "Japanese", 932, "JP"},
    {"ko", "Korean", 949, "KR"},
    {"en", "English", 1252, "US"},
    {"de", "German", 1252, "DE"},
    {"fr", "French", 1252, "FR"},
    {"it", "Italian", 1252, "IT"},
    {"es", "Spanish", 1252, "ES"},
    {"pt", "Portuguese", 1252, "BR"},
    {"nl", "Dutch", 1252, "NL"},
    {"sv", "Swedish", 1252, "SE"},
    {"da", "Danish", 1252, "DK"},
    {"nb", "Norwegian", 1252, "NO"},
    {"no", "Norwegian", 1252, "NO"},
    {"nn", "Norwegian-Nynorsk", 1252, "NO"},
    {"fi", "Finnish", 1252, "FI"},
    {"is", "Icelandic", 1252, "IS"},
    {"ca", "Catalan", 1252, "ES"},
    {"eu", "Basque", 1252, "ES"},
    {"gl", "Galician", 1252, "ES"},
    {"ga", "Irish", 1252, "IE"},
    {"af", "Afrikaans", 1252, "ZA"},
    {"id", "Indonesian", 1252, "ID"},
    {"ms", "Malay", 1252, "MY"},
    {"pl", "Polish", 1250, "PL"},
    {"cs", "Czech", 1250, "CZ"},
    {"sk", "Slovak", 1250, "SK"},
    {"hu", "Hungarian", 1250, "HU"},
    {"ro", "Romanian", 1250, "RO"},
    {"hr", "Croatian", 1250, "HR"},
    {"sl", "Slovenian", 1250, "SI"},
    {"sq", "Albanian", 1250, "AL"},
    {"ru", "Russian", 1251, "RU"},
    {"uk", "Ukrainian", 1251, "UA"},
    {"bg", "Bulgarian", 1251, "BG"},
    {"be", "Belarusian", 1251, "BY"},
    {"el", "Greek", 1253, "GR"},
    {"tr", "Turkish", 1254, "TR"},
    {"he", "Hebrew", 1255, "IL"},
    {"ar", "Arabic", 1256, "SA"},
    {"et", "Estonian", 1257, "EE"},
    {"lv", "Latvian", 1257, "LV"},
    {"lt", "Lithuanian", 1257, "LT"},
    {"vi", "Vietnamese", 1258, "VN"},
    {"th", "Thai", 874, "TH"},
};

// The ISO code is the key, since telephone codes are not unique: US and CA both have "1".
// Telephone codes are kept as text.
constexpr CountryEntry kCountries[] = {
    {"US", "United States", "1"},    {"CA", "Canada", "1"},       {"GB", "United Kingdom", "44"},
    {"IE", "Ireland", "353"},        {"AU", "Australia", "61"},   {"NZ", "New Zealand", "64"},
    {"ZA", "South Africa", "27"},    {"IN", "India", "91"},       {"DE", "Germany", "49"},
    {"AT", "Austria", "43"},         {"CH", "Switzerland", "41"}, {"LU", "Luxembourg", "352"},
    {"LI", "Liechtenstein", "423"},  {"FR", "France", "33"},      {"BE", "Belgium", "32"},
    {"MC", "Monaco", "377"},         {"IT", "Italy", "39"},       {"ES", "Spain", "34"},
    {"MX", "Mexico", "52"},          {"AR", "Argentina", "54"},   {"CL", "Chile", "56"},
    {"CO", "Colombia", "57"},        {"PE", "Peru", "51"},        {"VE", "Venezuela", "58"},
    {"PT", "Portugal", "351"},       {"BR", "Brazil", "55"},      {"NL", "Netherlands", "31"},
    {"SE", "Sweden", "46"},          {"DK", "Denmark", "45"},     {"NO", "Norway", "47"},
    {"FI", "Finland", "358"},        {"IS", "Iceland", "354"},    {"PL", "Poland", "48"},
    {"CZ", "Czech Republic", "420"}, {"SK", "Slovakia", "421"},   {"HU", "Hungary", "36"},
    {"RO", "Romania", "40"},         {"HR", "Croatia", "385"},    {"SI", "Slovenia", "386"},
    {"AL", "Albania", "355"},        {"RU", "Russia", "7"},       {"UA", "Ukraine", "380"},
    {"BG", "Bulgaria", "359"},       {"BY", "Belarus", "375"},    {"GR", "Greece", "30"},
    {"CY", "Cyprus", "357"},         {"TR", "Turkey", "90"},      {"IL", "Israel", "972"},
    {"SA", "Saudi Arabia", "966"},   {"AE", "U.A.E.", "971"},     {"EG", "Egypt", "20"},
    {"EE", "Estonia", "372"},        {"LV", "Latvia", "371"},     {"LT", "Lithuania", "370"},
    {"VN", "Vietnam", "84"},         {"TH", "Thailand", "66"},    {"JP", "Japan", "81"},
    {"KR", "Korea", "82"},           {"CN", "China", "86"},       {"TW", "Taiwan", "886"},
    {"HK", "Hong Kong SAR", "852"},  {"MO", "Macao SAR", "853"},  {"SG", "Singapore", "65"},
    {"MY", "Malaysia", "60"},        {"ID", "Indonesia", "62"},   {"PH", "Philippines", "63"},
};

// The UTF-8 form of U+00A0 takes two bytes, so code that inserts a separator must treat it as a
// string, not as one char.
constexpr const char* kNoBreakSpace = "\xC2\xA0";

// The first row is also the fallback of FindFormats and must stay first. There is no plain "en"
// row, so en_NZ, which has none of its own, gets the en_US formats that way. The "-" in %-m and
// %-d is a C library extension that drops the leading zero: 3 March gives 3/3, not 03/03.
constexpr FormatEntry kFormats[] = {
    {"en_US", "%-m/%-d/%Y", "%-I:%M:%S %p", ","},
    {"en_GB", "%d/%m/%Y", "%H:%M:%S", ","},
    {"en_AU", "%-d/%m/%Y", "%-I:%M:%S %p", ","},
    {"en_CA", "%d/%m/%Y", "%-I:%M:%S %p", ","},
    {"en_IE", "%d/%m/%Y", "%H:%M:%S", ","},
    {"de", "%d.%m.%Y", "%H:%M:%S", "."},
    {"de_CH", "%d.%m.%Y", "%H:%M:%S", "'"},
    {"fr", "%d/%m/%Y", "%H:%M:%S", kNoBreakSpace},
    {"fr_CA", "%Y-%m-%d", "%H:%M:%S", kNoBreakSpace},
    {"it", "%d/%m/%Y", "%H:%M:%S", "."},
    {"es", "%d/%m/%Y", "%H:%M:%S", "."},
    {"pt", "%d/%m/%Y", "%H:%M:%S", "."},
    {"nl", "%d-%m-%Y", "%H:%M:%S", "."},
    {"sv", "%Y-%m-%d", "%H:%M:%S", kNoBreakSpace},
    {"da", "%d-%m-%Y", "%H:%M:%S", "."},
    {"nb", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"no", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"fi", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"pl", "%Y-%m-%d", "%H:%M:%S", kNoBreakSpace},
    {"cs", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"sk", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"hu", "%Y.%m.%d.", "%H:%M:%S", kNoBreakSpace},
    {"ro", "%d.%m.%Y", "%H:%M:%S", "."},
    {"ru", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"uk", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"bg", "%d.%m.%Y", "%H:%M:%S", kNoBreakSpace},
    {"el", "%d/%m/%Y", "%H:%M:%S", "."},
    {"tr", "%d.%m.%Y", "%H:%M:%S", "."},
    {"ja", "%Y/%m/%d", "%H:%M:%S", ","},
    {"zh", "%Y/%-m/%-d", "%H:%M:%S", ","},
    {"ko", "%Y-%m-%d", "%H:%M:%S", ","},
};

// The first match wins, so a second row with the same code would never be found. Gives null when
// no row matches.
template <typename Entry, std::size_t N, typename Match>
const Entry* FindIn(const Entry (&table)[N], Match match) {
    const auto it = std::find_if(std::begin(table), std::end(table), match);
    return it == std::end(table) ? nullptr : &*it;
}

// The entry for the language in that country, else for the language alone.
template <typename Entry, std::size_t N>
const Entry* FindClosest(const Entry (&table)[N], const LocaleParts& parts) {
    // Without a country this is "de_", which equals no code in the tables, so the search goes on
    // to the plain language. With both parts empty neither search matches and the result is null.
    const std::string withCountry = parts.language + "_" + parts.country;
    if (const Entry* entry = FindIn(table, [&](const auto& e) { return withCountry == e.code; })) {
        return entry;
    }
    // A row for another country is not taken as a substitute: en_NZ does not match "en_GB" here.
    return FindIn(table, [&](const auto& e) { return parts.language == e.code; });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters where char is signed: a byte above 127 would become a negative int, for
    // which tolower is undefined.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Splits a name such as "pt_br.UTF-8@euro" into "pt" and "BR". The codeset and modifier are
// dropped and the letter case is made that of the tables.
LocaleParts LocaleTables::Parse(std::string_view localeName) {
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    // The suffix is already cut off, so "C.UTF-8" counts as "C" too. All these names give empty
    // parts, which match no language.
    if (base.empty() || base == "C" || base == "POSIX") return {};
    const auto underscore = base.find('_');
    // A bare "de" is accepted and leaves the country empty.
    if (underscore == std::string_view::npos) return {Lower(base), ""};
    return {Lower(base.substr(0, underscore)), Upper(base.substr(underscore + 1))};
}

// Null for a language without a row, which includes the empty parts that Parse gives for "C".
const LanguageEntry* LocaleTables::FindLanguage(const LocaleParts& parts) {
    return FindClosest(kLanguages, parts);
}

// Expects the code in upper case, as Parse returns it; "us" finds nothing.
const CountryEntry* LocaleTables::FindCountry(std::string_view iso) {
    return FindIn(kCountries, [&](const auto& e) { return iso == e.iso; });
}

// Returns a reference because there is always an answer: unknown languages and the empty parts of
// "C" get the en_US row.
const FormatEntry& LocaleTables::FindFormats(const LocaleParts& parts) {
    const FormatEntry* entry = FindClosest(kFormats, parts);
    return entry ? *entry : kFormats[0];
}

}  // namespace platform

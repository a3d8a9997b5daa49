/*
 * Unpacks a date from its bit fields and formats it, with an empty text for whatever is no real
 * date.
 */
#include "maker/FatDate.h"

#include <chrono>
#include <cstdio>

std::string FatDateText(std::uint32_t fatDate) {
    // For example, 13415 is 26 * 512 + 3 * 32 + 7 and gives "Mar-07-2006".
    const unsigned year = fatDate / 512 + 1980;
    const unsigned month = (fatDate >> 5) & 0x0F;
    const unsigned day = fatDate & 0x1F;
    // Tested before the conversion below, as std::chrono::year holds nothing above 32767.
    if (year > 9999) return "";
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)),
                                           std::chrono::month(month), std::chrono::day(day)};
    // A value of 0 is "not known" and gives day 0, which no date has.
    if (!date.ok()) return "";
    // The check above also keeps month - 1 inside this table, since four bits can hold 0 and 13 to
    // 15 as well.
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    std::snprintf(text, sizeof(text), "%s-%02u-%04u", kMonths[month - 1], day, year);
    return text;
}

/*
 * Converts by shifting year and month: 2026 and 12 become 126 and 11 in std::tm, and back.
 */
#include "platform/DateTimeTm.h"

namespace platform {

std::tm ToTm(const DateTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_wday = time.dayOfWeek;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    return tm;
}

DateTime FromTm(const std::tm& tm, int millisecond) {
    // Filled by position in DateTime's field order, where dayOfWeek stands before day.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_wday, tm.tm_mday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec,  millisecond};
}

}  // namespace platform

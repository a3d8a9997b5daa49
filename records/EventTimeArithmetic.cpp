/*
 * Turns calendar dates into a count of days from 1970-01-01 and back, and derives seconds,
 * weekdays, earlier dates and date validity from that count. DaysFromCivil and CivilFromDays are
 * inverses that start the year in March, so that a leap day falls at its end. DaysSinceEpoch first
 * brings a month outside 1..12 into range, because DaysFromCivil relies on that. The conversions
 * to and from the platform's time copy field by field and calculate nothing.
 */
#include "records/EventTimeArithmetic.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 12 gives 0, this
// gives -1. Negative years and days would otherwise fall into the wrong era or week.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from 1970-01-01 to the first day of the month (month already within 1..12).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthFromMarch = (month + 9) % 12;
    // Counted from March, month starts follow a pattern of 153 days in five months: March gives 0,
    // April 155 / 5 = 31, May 308 / 5 = 61.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    // The corrections keep a leap day in its own year: day 1460 gives (1460 - 1) / 365 = 3, where
    // 1460 / 365 would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month =
        static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace

// Month 0 becomes December of the year before and month 13 January of the next; day 0 is the day
// before the first.
std::int64_t DaysSinceEpoch(const EventTime& time) {
    const std::int64_t monthIndex = static_cast<std::int64_t>(time.month) - 1;
    const std::int64_t year = time.year + FloorDiv(monthIndex, 12);
    const std::int64_t month = monthIndex - FloorDiv(monthIndex, 12) * 12 + 1;
    return DaysFromCivil(year, month, 1) + static_cast<std::int64_t>(time.day) - 1;
}

namespace {

int WeekdayOfDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4);
}

}  // namespace

std::int64_t SecondsSinceEpoch(const EventTime& time) {
    return DaysSinceEpoch(time) * kSecondsPerDay + std::int64_t{time.hour} * 3600 +
           std::int64_t{time.minute} * 60 + time.second;
}

EventTime DaysBefore(const EventTime& time, int days) {
    const CivilDate date = CivilFromDays(DaysSinceEpoch(time) - days);
    EventTime result = time;
    result.year = static_cast<std::uint16_t>(date.year);
    result.month = static_cast<std::uint16_t>(date.month);
    result.day = static_cast<std::uint16_t>(date.day);
    result.dayOfWeek = static_cast<std::uint16_t>(DayOfWeek(date.year, date.month, date.day));
    return result;
}

int DayOfWeek(int year, int month, int day) {
    return WeekdayOfDays(DaysFromCivil(year, month, day));
}

bool IsValidDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    // A day past the month's end rolls over: 30 February 2023 comes back as 2 March. The year is
    // compared too, since day 366 of January 2023 comes back as 1 January 2024.
    const CivilDate next = CivilFromDays(DaysFromCivil(year, month, 1) + day - 1);
    return next.month == month && next.year == year;
}

EventTime ToEventTime(const platform::DateTime& time) {
    EventTime t;
    t.year = static_cast<std::uint16_t>(time.year);
    t.month = static_cast<std::uint16_t>(time.month);
    t.dayOfWeek = static_cast<std::uint16_t>(time.dayOfWeek);
    t.day = static_cast<std::uint16_t>(time.day);
    t.hour = static_cast<std::uint16_t>(time.hour);
    t.minute = static_cast<std::uint16_t>(time.minute);
    t.second = static_cast<std::uint16_t>(time.second);
    t.milliseconds = static_cast<std::uint16_t>(time.millisecond);
    return t;
}

platform::DateTime ToDateTime(const EventTime& time) {
    return {time.year, time.month,  time.dayOfWeek, time.day,
            time.hour, time.minute, time.second,    time.milliseconds};
}

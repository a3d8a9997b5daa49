/*
 * Checks the calendar arithmetic behind the event log: seconds since 1970, stepping back by whole
 * days, weekdays and date validity. The expected values are fixed dates and numbers, mostly at
 * edges such as leap days, year ends and fields out of range. SecondsSinceEpoch is tested first
 * and then serves as a yardstick in the DaysBefore test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "records/EventTimeArithmetic.h"
#include "tests/records/EventLogTestEnv.h"

namespace {

TEST(EventTimeArithmetic, SecondsSinceEpochOfKnownDates) {
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(1970, 1, 1)), 0);
    // 1 March 2000 is day 11017, so 11017 * 86400 + 43201 gives 951912001; the date lies just past
    // the leap day of a century year.
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2000, 3, 1, 12, 0, 1)), 951912001);
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2026, 12, 31, 23, 59, 59)), 1798761599);
    // Times before 1970 count downwards, so the result has to be signed.
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(1969, 12, 31, 23, 59, 59)), -1);
    // Across a leap day the difference is two days.
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2024, 3, 1)) - SecondsSinceEpoch(MakeTime(2024, 2, 28)),
              2 * 86400);
}

TEST(EventTimeArithmetic, DamagedFieldsGiveStableAnswers) {
    // Month 13 is January of the next year; month 0 is December of the year before.
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2025, 13, 1)), SecondsSinceEpoch(MakeTime(2026, 1, 1)));
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2026, 0, 1)), SecondsSinceEpoch(MakeTime(2025, 12, 1)));
    // Day 32 of January runs on into February.
    EXPECT_EQ(SecondsSinceEpoch(MakeTime(2026, 1, 32)), SecondsSinceEpoch(MakeTime(2026, 2, 1)));
    const EventTime worst = MakeTime(65535, 65535, 65535, 65535, 65535, 65535);
    // Only the order is checked, not a value. A year of 65535 lies about 2 * 10^12 seconds out, so
    // a 32-bit intermediate result would wrap and could break the comparison.
    EXPECT_GT(SecondsSinceEpoch(worst), SecondsSinceEpoch(MakeTime(0, 0, 0)));
}

TEST(EventTimeArithmetic, DaysBeforeKeepsTimeOfDayAndSetsWeekday) {
    struct Case {
        EventTime from;
        int days;
        EventTime expected;
        int weekday;
    };
    // The first four steps are multiples of 7, so they keep the Tuesday (2) of 10 March 2026 while
    // crossing month and year ends. The last two step back from 1 March by one day, into a leap
    // and a common February.
    const std::vector<Case> cases = {
        {MakeTime(2026, 3, 10, 14, 15, 16), 7, MakeTime(2026, 3, 3, 14, 15, 16), 2},
        {MakeTime(2026, 3, 10, 14, 15, 16), 28, MakeTime(2026, 2, 10, 14, 15, 16), 2},
        {MakeTime(2026, 3, 10, 0, 0, 0), 84, MakeTime(2025, 12, 16, 0, 0, 0), 2},
        {MakeTime(2026, 3, 10, 23, 59, 59), 182, MakeTime(2025, 9, 9, 23, 59, 59), 2},
        {MakeTime(2024, 3, 1, 8, 0, 0), 1, MakeTime(2024, 2, 29, 8, 0, 0), 4},
        {MakeTime(2023, 3, 1, 8, 0, 0), 1, MakeTime(2023, 2, 28, 8, 0, 0), 2},
    };
    for (const Case& c : cases) {
        const EventTime got = DaysBefore(c.from, c.days);
        // Equal seconds prove the time of day but not a normalised date, because 32 January and 1
        // February give the same number. That is why year, month and day are compared as well.
        EXPECT_EQ(SecondsSinceEpoch(got), SecondsSinceEpoch(c.expected));
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
        EXPECT_EQ(got.dayOfWeek, c.weekday);
    }
}

TEST(EventTimeArithmetic, ValidDates) {
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    // A century year is a leap year only when 400 divides it: 1900 fails and 2000 passes.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(2026, 4, 31));
    EXPECT_FALSE(IsValidDate(2026, 13, 1));
    EXPECT_FALSE(IsValidDate(2026, 1, 0));
    EXPECT_EQ(DayOfWeek(2026, 1, 4), 0);  // a Sunday
    EXPECT_EQ(DayOfWeek(1970, 1, 1), 4);
}

}  // namespace

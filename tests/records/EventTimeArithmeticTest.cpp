#include <gtest/gtest.h>

#include <vector>

#include "records/EventTimeArithmetic.h"

namespace {

EventTime Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    EventTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    t.second = static_cast<std::uint16_t>(s);
    return t;
}

TEST(EventTimeArithmetic, SecondsSinceEpochOfKnownDates) {
    EXPECT_EQ(SecondsSinceEpoch(Time(1970, 1, 1)), 0);
    EXPECT_EQ(SecondsSinceEpoch(Time(2000, 3, 1, 12, 0, 1)), 951912001);
    EXPECT_EQ(SecondsSinceEpoch(Time(2026, 12, 31, 23, 59, 59)), 1798761599);
    EXPECT_EQ(SecondsSinceEpoch(Time(1969, 12, 31, 23, 59, 59)), -1);
    // Across a leap day the difference is two days.
    EXPECT_EQ(SecondsSinceEpoch(Time(2024, 3, 1)) - SecondsSinceEpoch(Time(2024, 2, 28)),
              2 * 86400);
}

TEST(EventTimeArithmetic, DamagedFieldsGiveStableAnswers) {
    // Month 13 is January of the next year; month 0 is December of the year before.
    EXPECT_EQ(SecondsSinceEpoch(Time(2025, 13, 1)), SecondsSinceEpoch(Time(2026, 1, 1)));
    EXPECT_EQ(SecondsSinceEpoch(Time(2026, 0, 1)), SecondsSinceEpoch(Time(2025, 12, 1)));
    // Day 32 of January runs on into February.
    EXPECT_EQ(SecondsSinceEpoch(Time(2026, 1, 32)), SecondsSinceEpoch(Time(2026, 2, 1)));
    const EventTime worst = Time(65535, 65535, 65535, 65535, 65535, 65535);
    EXPECT_GT(SecondsSinceEpoch(worst), SecondsSinceEpoch(Time(0, 0, 0)));
}

TEST(EventTimeArithmetic, DaysBeforeKeepsTimeOfDayAndSetsWeekday) {
    struct Case {
        EventTime from;
        int days;
        EventTime expected;
        int weekday;
    };
    const std::vector<Case> cases = {
        {Time(2026, 3, 10, 14, 15, 16), 7, Time(2026, 3, 3, 14, 15, 16), 2},
        {Time(2026, 3, 10, 14, 15, 16), 28, Time(2026, 2, 10, 14, 15, 16), 2},
        {Time(2026, 3, 10, 0, 0, 0), 84, Time(2025, 12, 16, 0, 0, 0), 2},
        {Time(2026, 3, 10, 23, 59, 59), 182, Time(2025, 9, 9, 23, 59, 59), 2},
        {Time(2024, 3, 1, 8, 0, 0), 1, Time(2024, 2, 29, 8, 0, 0), 4},
        {Time(2023, 3, 1, 8, 0, 0), 1, Time(2023, 2, 28, 8, 0, 0), 2},
    };
    for (const Case& c : cases) {
        const EventTime got = DaysBefore(c.from, c.days);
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
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(2026, 4, 31));
    EXPECT_FALSE(IsValidDate(2026, 13, 1));
    EXPECT_FALSE(IsValidDate(2026, 1, 0));
    EXPECT_EQ(DayOfWeek(2026, 1, 4), 0);  // a Sunday
    EXPECT_EQ(DayOfWeek(1970, 1, 1), 4);
}

}  // namespace

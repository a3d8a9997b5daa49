/*
 * Checks platform::Clock in two settings: inside the test process, where a ScopedFakeClock pins
 * the time, and in a helper program that takes its time from an environment variable. The fixture
 * fixes the time zone first, so local and UTC expectations can be written out as plain numbers
 * whatever zone the test machine uses.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::Clock;
using platform::DateTime;
using testenv::ScopedFakeClock;

// A time zone with summer time for the test's duration.
class ClockTest : public ::testing::Test {
protected:
    // m_tz is initialised before the body runs, so tzset() reads the new TZ. The rule puts local
    // time one hour ahead of UTC, and two from the last Sunday of March to the last Sunday of
    // October.
    ClockTest() : m_tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3") { tzset(); }
    ~ClockTest() override { tzset(); }

    testenv::ScopedEnv m_tz;
};

void ExpectTime(const DateTime& t, int y, int mo, int d, int h, int mi, int s, int ms) {
    EXPECT_EQ(t.year, y);
    EXPECT_EQ(t.month, mo);
    EXPECT_EQ(t.day, d);
    EXPECT_EQ(t.hour, h);
    EXPECT_EQ(t.minute, mi);
    EXPECT_EQ(t.second, s);
    EXPECT_EQ(t.millisecond, ms);
}

TEST_F(ClockTest, FakeClockFixesLocalAndUtcNow) {
    // The weekday goes in as 0 and must come out as 1, so it is derived from the date.
    ScopedFakeClock fake({2026, 12, 0, 14, 13, 5, 9, 250});
    const DateTime local = Clock::LocalNow();
    ExpectTime(local, 2026, 12, 14, 13, 5, 9, 250);
    EXPECT_EQ(local.dayOfWeek, 1) << "a Monday";
    ExpectTime(Clock::UtcNow(), 2026, 12, 14, 12, 5, 9, 250);

    // Eleven hours carry local time past midnight to 00:05 on the 15th while UTC is still at 23:05
    // on the 14th, so the two dates must be worked out separately.
    fake.Advance(std::chrono::hours(11));
    ExpectTime(Clock::LocalNow(), 2026, 12, 15, 0, 5, 9, 250);
    ExpectTime(Clock::UtcNow(), 2026, 12, 14, 23, 5, 9, 250);
}

TEST_F(ClockTest, SummerTimeIsTheZonesBusiness) {
    ScopedFakeClock fake({2026, 7, 0, 1, 12, 0, 0, 0});
    ExpectTime(Clock::UtcNow(), 2026, 7, 1, 10, 0, 0, 0);
    const auto tp = Clock::FromLocal({2026, 7, 0, 1, 12, 0, 0, 0});
    ExpectTime(Clock::ToLocal(tp), 2026, 7, 1, 12, 0, 0, 0);
}

TEST_F(ClockTest, NestedFakesRestoreInTurnAndTheSystemClockReturns) {
    {
        ScopedFakeClock outer({2020, 1, 0, 1, 0, 0, 0, 0});
        {
            ScopedFakeClock inner({2030, 1, 0, 1, 0, 0, 0, 0});
            EXPECT_EQ(Clock::LocalNow().year, 2030);
        }
        EXPECT_EQ(Clock::LocalNow().year, 2020);
    }
    const auto now = Clock::Now();
    const auto system = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(system - now), std::chrono::minutes(1));
}

TEST(ClockEnvironmentTest, FakeNowVariableFixesAWholeProgramsTime) {
    {
        testenv::ScopedEnv fake("VELUNDER_FAKE_NOW", "2026-03-01T07:08:09");
        const auto run = testenv::RunProcess({VLN_PLATFORM_TESTHELPER, "now"});
        EXPECT_EQ(run.out, "2026-03-01T07:08:09\n");
    }
    // Month 13 and the trailing Z must each spoil the whole value; the year 2041 would show up in
    // the output if either were accepted.
    for (const char* malformed : {"2041-13-01T07:08:09", "yesterday", "2041-03-01T07:08:09Z"}) {
        testenv::ScopedEnv fake("VELUNDER_FAKE_NOW", malformed);
        const auto run = testenv::RunProcess({VLN_PLATFORM_TESTHELPER, "now"});
        EXPECT_NE(run.out.substr(0, 4), "2041") << malformed << " falls back to the real clock";
    }
}

}  // namespace

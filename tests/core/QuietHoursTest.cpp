/*
 * Checks ApplyQuietHours, which turns the audible alarm of an event generator off inside a period
 * of hours and on outside it. Each test puts the alarm and the period into a known state, fixes
 * the time with a fake clock and compares the returned result. The table test also reads the alarm
 * back from the generator's snapshot, so a result that does not match what was done fails too. The
 * generator keeps its alarm state between calls, so the alarm has to be set again before a call
 * that depends on it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/QuietHours.h"
#include "platform/Clock.h"
#include "platform/RegistryStore.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/FakeClock.h"

namespace {

using settings::kSettingsKey;

class QuietHoursTest : public ::testing::Test, protected CoreFixture {
protected:
    void SetUp() override { generator.InitUPS(); }
    void SetPeriod(std::uint32_t start, std::uint32_t end) { period = {1, start, end}; }
    // 1 silences the alarm and 2 enables it. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void SetAlarmSilenced(bool silenced) {
        ASSERT_EQ(generator.SetDataItem(AudibleAlarmControl, silenced ? 1 : 2), RESULT_OK);
    }
    // Only the time of day varies. The fake clock is a local, so it covers just this one call.
    QuietHoursResult RunAt(int hour, int minute, int second, int ms) {
        platform::DateTime now{2026, 12, 1, 14, hour, minute, second, ms};
        testenv::ScopedFakeClock clock(now);
        return ApplyQuietHours(&generator, period);
    }
    CEventGenerator generator;
    QuietPeriod period;
};

// Here silenced is the alarm state before the call. The state after it is worked out from
// expected.
struct QuietCase {
    std::uint32_t start, end;
    int hour, minute, second, ms;
    bool silenced;
    QuietHoursResult expected;
};

TEST_F(QuietHoursTest, SwitchesTheAlarmOnlyWhenItDisagreesWithThePeriod) {
    const QuietCase cases[] = {
        // Across midnight: inside from 22:00 to 05:59:59.
        {22, 6, 22, 0, 0, 0, false, QuietHoursAlarmSilenced},
        {22, 6, 5, 59, 59, 999, false, QuietHoursAlarmSilenced},
        {22, 6, 6, 0, 0, 0, true, QuietHoursAlarmEnabled},
        {22, 6, 21, 59, 59, 999, false, QuietHoursNothingSet},
        {22, 6, 23, 0, 0, 0, true, QuietHoursNothingSet},
        // Within a day both ends are inside, to the millisecond.
        {8, 17, 8, 0, 0, 0, false, QuietHoursAlarmSilenced},
        {8, 17, 7, 59, 59, 999, true, QuietHoursAlarmEnabled},
        {8, 17, 17, 0, 0, 0, false, QuietHoursAlarmSilenced},
        {8, 17, 17, 0, 0, 1, true, QuietHoursAlarmEnabled},
        // An empty period is never inside.
        {9, 9, 9, 0, 0, 0, false, QuietHoursNothingSet},
        {9, 9, 9, 30, 0, 0, true, QuietHoursAlarmEnabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.hour << ":"
                                        << c.minute << ":" << c.second << "." << c.ms);
        SetPeriod(c.start, c.end);
        // The previous row may have switched the alarm, so every row starts by setting its own
        // state.
        SetAlarmSilenced(c.silenced);
        EXPECT_EQ(RunAt(c.hour, c.minute, c.second, c.ms), c.expected);

        CUPSData* snapshot = nullptr;
        generator.GetSnapshotHandle(&snapshot);
        ASSERT_TRUE(snapshot && snapshot->AlarmSetting);
        const bool silencedNow = *snapshot->AlarmSetting == 1.0;
        // NothingSet must leave the alarm as the row set it: 22-6 at 23:00 with a silenced alarm
        // stays silenced. The other two results name the new state, so 22-6 at 6:00 ends enabled.
        const bool expectSilenced =
            c.expected == QuietHoursNothingSet ? c.silenced : c.expected == QuietHoursAlarmSilenced;
        EXPECT_EQ(silencedNow, expectSilenced);
    }
}

TEST_F(QuietHoursTest, DoesNothingWhileAShutdownIsUnderWay) {
    SetPeriod(22, 6);
    SetAlarmSilenced(false);
    // At 23:00 with the alarm on, the period alone would silence it, so NothingSet there comes
    // from this value.
    SetDword(kSettingsKey, settings::kShutdownStarted, 1, platform::RegHive::CurrentUser);
    EXPECT_EQ(RunAt(23, 0, 0, 0), QuietHoursNothingSet);
    EXPECT_EQ(RunAt(12, 0, 0, 0), QuietHoursNothingSet);
}

// The UPS service keeps one machine-wide value in its own hive; the user's counts only without it.
TEST_F(QuietHoursTest, TheServicesShutdownValueComesBeforeTheUsers) {
    const struct {
        const char* what;
        std::optional<std::uint32_t> service;
        std::uint32_t user;
        QuietHoursResult expected;
    } cases[] = {
        {"the service's shutdown", 1, 0, QuietHoursNothingSet},
        {"the service says none", 0, 1, QuietHoursAlarmSilenced},
        {"no service value", std::nullopt, 1, QuietHoursNothingSet},
    };
    SetPeriod(22, 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second row silences the alarm. Left that way, the third would answer NothingSet
        // because nothing disagrees, whatever the user's value says.
        SetAlarmSilenced(false);
        platform::RegistryStore service(platform::RegHive::LocalMachine,
                                        platform::RegistryStore::ServiceStorePath());
        if (c.service) {
            ASSERT_EQ(service.SetValue(kSettingsKey, settings::kShutdownStarted,
                                       platform::RegValue::Dword(*c.service)),
                      platform::RegResult::Ok);
        } else {
            // The row before stored 0, which would still outrank the user's 1 if it stayed.
            service.DeleteValue(kSettingsKey, settings::kShutdownStarted);
        }
        SetDword(kSettingsKey, settings::kShutdownStarted, c.user, platform::RegHive::CurrentUser);
        EXPECT_EQ(RunAt(23, 0, 0, 0), c.expected);
    }
}

TEST_F(QuietHoursTest, NeedsThePeriodInUseAndAGenerator) {
    SetAlarmSilenced(false);
    testenv::ScopedFakeClock clock({2026, 12, 1, 14, 23, 0, 0, 0});
    // The clock stands inside the period and the alarm is on, so the null generator and the
    // leading 0 are what hold the first two calls back. The third shows this by silencing, and
    // comes last because it changes the alarm.
    EXPECT_EQ(ApplyQuietHours(nullptr, {1, 22, 6}), QuietHoursNothingSet);
    EXPECT_EQ(ApplyQuietHours(&generator, {0, 22, 6}), QuietHoursNothingSet);
    EXPECT_EQ(ApplyQuietHours(&generator, {1, 22, 6}), QuietHoursAlarmSilenced);
}

}  // namespace

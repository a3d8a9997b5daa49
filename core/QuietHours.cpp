/*
 * Turns a quiet period and the local clock into at most one alarm command for the UPS per call.
 * ApplyQuietHours takes the alarm's present state from a snapshot, QuietHoursAlarmValue compares
 * it with what InsideQuietPeriod says, and only a mismatch is sent. Nothing is remembered between
 * calls, so a command that did not succeed is tried again only by a later call.
 */
#include "core/QuietHours.h"

#include <cstdint>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"

namespace {

// The UPS service keeps one machine-wide value in its hive, which machine reads see first; the
// current user's value counts only where no machine-wide one exists.
bool ShutdownUnderWay() {
    std::uint32_t started = 0;
    CRegistryKey machineSettings(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    if (machineSettings.ReadDword(settings::kShutdownStarted, &started)) return started == 1;
    CRegistryKey userSettings(settings::kSettingsKey, HKEY_CURRENT_USER, true);
    return userSettings.ReadDword(settings::kShutdownStarted, &started) && started == 1;
}

}  // namespace

bool InsideQuietPeriod(std::uint32_t startHour, std::uint32_t endHour,
                       const platform::DateTime& now) {
    const auto hour = static_cast<std::uint32_t>(now.hour);
    // A period over midnight compares whole hours: with 22 to 7, 23:30 and 06:59 are inside and
    // 07:00 is outside.
    if (startHour > endHour) return hour >= startHour || hour < endHour;
    if (startHour == endHour) return false;
    // Within one day both ends count, to the millisecond.
    constexpr std::uint64_t kMsPerHour = 3600 * 1000;
    // With 9 to 17 the last moment inside is 17:00:00.000, or 61,200,000 ms; one millisecond later
    // is outside.
    const std::uint64_t nowMs =
        ((std::uint64_t(now.hour) * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
    return startHour * kMsPerHour <= nowMs && nowMs <= endHour * kMsPerHour;
}

std::int32_t QuietHoursAlarmValue(const QuietPeriod& period, bool alarmSilenced,
                                  const platform::DateTime& localNow) {
    if (period.inUse == 0) return 0;
    const bool inside = InsideQuietPeriod(period.startHour, period.endHour, localNow);
    if (inside && !alarmSilenced) return 1;
    if (!inside && alarmSilenced) return 2;
    return 0;
}

QuietHoursResult ApplyQuietHours(CEventGenerator* generator, const QuietPeriod& period) {
    if (!generator || period.inUse == 0) return QuietHoursNothingSet;

    if (ShutdownUnderWay()) return QuietHoursNothingSet;

    CUPSData* snapshot = nullptr;
    generator->GetSnapshotHandle(&snapshot);
    // Without a reading this is false, so a silence command can still go out inside the period,
    // but no enable command outside it.
    const bool silenced = snapshot && snapshot->AlarmSetting && *snapshot->AlarmSetting == 1.0;
    const std::int32_t wanted = QuietHoursAlarmValue(period, silenced, platform::Clock::LocalNow());
    // A failed command gives the same result as no command needed.
    if (wanted == 0 || generator->SetDataItem(AudibleAlarmControl, wanted) != RESULT_OK) {
        return QuietHoursNothingSet;
    }
    return wanted == 1 ? QuietHoursAlarmSilenced : QuietHoursAlarmEnabled;
}

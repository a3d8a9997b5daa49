/*
 * Reads the tray's choices from the settings store into one TraySettings value. Each variable
 * starts at its default and keeps it where the store has no value. The quiet hours are worked out
 * against the local time at the moment of the call, so the result goes stale and must be read
 * again.
 */
#include "tray/TraySettings.h"

#include <cstdint>

#include "core/QuietHours.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"

namespace tray {

namespace {

// The alarm page's defaults: quiet hours from 20:00 to 08:00, in use.
constexpr std::uint32_t kAlarmQuietHoursChoice = 2;
constexpr std::uint32_t kDefaultQuietStart = 20;
constexpr std::uint32_t kDefaultQuietEnd = 8;

}  // namespace

TraySettings ReadTraySettings(const TraySettings& previous) {
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t enabled = 1;
    std::uint32_t sounds = 1;
    std::uint32_t choice = kAlarmQuietHoursChoice;
    std::uint32_t quietInUse = 1;
    std::uint32_t start = kDefaultQuietStart;
    std::uint32_t end = kDefaultQuietEnd;
    key.ReadDword(settings::kEnableSystray, &enabled);
    key.ReadDword(settings::kNotificationSoundsEnabled, &sounds);
    key.ReadDword(settings::kNotificationAlarmChoice, &choice);
    key.ReadDword(settings::kNotificationOffBetweenHours, &quietInUse);
    key.ReadDword(settings::kNotificationOffStartHour, &start);
    key.ReadDword(settings::kNotificationOffEndHour, &end);
    // Asked after the last read because any of them may have met the lock; a mix of stored values
    // and defaults must not get out.
    if (key.MetBusyStore()) return previous;
    TraySettings read;
    read.enabled = enabled != 0;
    // Sounds need exactly 1, whereas any value but 0 keeps the tray enabled.
    read.sounds = sounds == 1;
    read.quietNow = choice == kAlarmQuietHoursChoice && quietInUse == 1 &&
                    InsideQuietPeriod(start, end, platform::Clock::LocalNow());
    return read;
}

}  // namespace tray

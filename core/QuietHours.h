#pragma once
// Silences or re-enables the UPS's audible alarm according to the quiet period the user chose.

#include <cstdint>

#include "devgate/Devgate.h"
#include "platform/Clock.h"

enum QuietHoursResult {
    QuietHoursNothingSet = 0,
    QuietHoursAlarmSilenced = 1,
    QuietHoursAlarmEnabled = 2
};

// The quiet period as the user applied it.
struct QuietPeriod {
    std::uint32_t inUse = 0;  // non-zero: the period is in use
    std::uint32_t startHour = 0;
    std::uint32_t endHour = 0;
};

// Whether the local time localNow lies in the period from startHour to endHour (in use or not).
bool InsideQuietPeriod(std::uint32_t startHour, std::uint32_t endHour,
                       const platform::DateTime& localNow);

// The value of AudibleAlarmControl the period wants sent at the local time localNow to an alarm
// that is (or is not) silenced now: 1 silences it, 2 enables it, 0 when it already is as the
// period wants or the period is not in use. An alarm whose state is unknown counts as sounding.
std::int32_t QuietHoursAlarmValue(const QuietPeriod& period, bool alarmSilenced,
                                  const platform::DateTime& localNow);

// Compares local time now with the period and switches the alarm when its state does not match.
// Does nothing while a shutdown is under way, for a period not in use, or without a generator.
// The period is the caller's, not read back from the store: a change just applied may still be
// on its way there.
QuietHoursResult ApplyQuietHours(CEventGenerator* generator, const QuietPeriod& period);

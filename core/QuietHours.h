#pragma once
// Silences or re-enables the UPS's audible alarm according to the quiet period the user chose.

#include <cstdint>

#include "devgate/Devgate.h"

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

// True when local time now lies between the hours (an end before the start reaches over
// midnight; equal hours make no period). Whether the period is in use is the caller's question.
bool InsideQuietHours(std::uint32_t startHour, std::uint32_t endHour);

// Compares local time now with the period and switches the alarm when its state does not match.
// Does nothing while a shutdown is under way, for a period not in use, or without a generator.
// The period is the caller's, not read back from the store: a change just applied may still be
// on its way there.
QuietHoursResult ApplyQuietHours(CEventGenerator* generator, const QuietPeriod& period);

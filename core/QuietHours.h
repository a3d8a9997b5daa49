#pragma once
// Silences or re-enables the UPS's audible alarm according to the quiet period the user chose.

#include "devgate/Devgate.h"

enum QuietHoursResult {
    QuietHoursNothingSet = 0,
    QuietHoursAlarmSilenced = 1,
    QuietHoursAlarmEnabled = 2
};

// Compares local time now with the stored quiet period and switches the alarm when its state
// does not match. Does nothing while a shutdown is under way or without a generator.
QuietHoursResult ApplyQuietHours(CEventGenerator* generator);

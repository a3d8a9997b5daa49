#pragma once
// The one table from what the UPS did to the code the event log records it with, beside the
// library's NUT mapping: the history pages count and time what this table writes.

#include <cstdint>
#include <span>

#include "service/UpsReading.h"

namespace service {

enum class UpsChange {
    ProblemNoInput,    // on battery: no input voltage
    ProblemLowInput,   // on battery: input below the low transfer point
    ProblemHighInput,  // on battery: input above the high transfer point
    ProblemFrequency,  // on battery: input frequency out of range
    UtilityBack,       // utility power returned while a problem was open
    ClosedAtStart,     // a problem an earlier run left open, found on utility power
    SelfTestPassed,    // a self-test ended, whoever started it
    SelfTestFailed,
    Overload,  // notices: only while no problem is open, since a notice ends one
    ReplaceBattery,
    BatteryDisconnected,
};

struct EventMapping {
    UpsChange change;
    std::uint32_t code;
    const char* nutCondition;  // in NUT's words, for the operator
};

std::span<const EventMapping> EventMappings();
std::uint32_t CodeOf(UpsChange change);

// The problem start that going to battery with this reading records. Where the reading names no
// cause (input and frequency in range, or not reported), the utility counts as gone.
UpsChange ProblemOf(const UpsReading& reading);

}  // namespace service

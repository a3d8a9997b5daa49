/*
 * Turns a UPS reading or change into the code for the event log. ProblemOf picks the cause of a
 * switch to battery from voltage first and frequency last, and CodeOf looks the resulting change
 * up in the same table that EventMappings hands out for display.
 */
#include "service/EventMapping.h"

#include <cmath>

#include "records/EventLogRecord.h"

namespace service {

namespace {

// The condition texts repeat in words what ProblemOf and FrequencyOutOfRange compute, so a changed
// threshold must be changed here too.
constexpr EventMapping kMappings[] = {
    {UpsChange::ProblemNoInput, EVT_PROBLEM_1,
     "ups.status gains OB; input.voltage missing or below half of input.transfer.low (50 V "
     "without it), or no other cause reported"},
    {UpsChange::ProblemLowInput, EVT_PROBLEM_2,
     "ups.status gains OB; input.voltage below input.transfer.low"},
    {UpsChange::ProblemHighInput, EVT_PROBLEM_3,
     "ups.status gains OB; input.voltage above input.transfer.high"},
    {UpsChange::ProblemFrequency, EVT_PROBLEM_4,
     "ups.status gains OB; input.frequency more than 5 % from input.frequency.nominal (else the "
     "nearer of 50 and 60 Hz)"},
    {UpsChange::UtilityBack, EVT_END_1, "ups.status loses OB while a problem is open"},
    {UpsChange::ClosedAtStart, EVT_END_2,
     "service start finds the log's problem open and ups.status without OB"},
    {UpsChange::SelfTestPassed, EVT_SELFTEST_1, "ups.test.result becomes a passed result"},
    {UpsChange::SelfTestFailed, EVT_SELFTEST_0, "ups.test.result becomes a failed result"},
    {UpsChange::Overload, EVT_NOTICE_1, "ups.status gains OVER"},
    {UpsChange::ReplaceBattery, EVT_NOTICE_2, "ups.status gains RB"},
    {UpsChange::BatteryDisconnected, EVT_NOTICE_3, "battery.charge is no longer reported"},
};

// A UPS tolerates a few percent of drift before it leaves the utility for it.
constexpr double kFrequencyTolerance = 0.05;
constexpr double kNoInputVoltsWithoutTransferPoint = 50;

// Without a nominal value, 52.6 Hz is held against 50 and is out of range, since 2.6 exceeds 2.5.
// At exactly 55 Hz the tie goes to 60.
bool FrequencyOutOfRange(const UpsReading& reading) {
    if (!reading.inputFrequency) return false;
    const double frequency = *reading.inputFrequency;
    const double nominal =
        reading.nominalFrequency
            ? *reading.nominalFrequency
            : (std::abs(frequency - 50) < std::abs(frequency - 60) ? 50.0 : 60.0);
    return std::abs(frequency - nominal) > nominal * kFrequencyTolerance;
}

}  // namespace

std::span<const EventMapping> EventMappings() { return kMappings; }

// Returns 0 for a change that has no row.
std::uint32_t CodeOf(UpsChange change) {
    for (const EventMapping& mapping : kMappings) {
        if (mapping.change == change) return mapping.code;
    }
    return 0;
}

// The order matters: the no-input test must precede the low-input test, which would otherwise take
// those readings as well. With a low transfer point of 180 V, 60 V is no input (below 90) and 150
// V is low input.
UpsChange ProblemOf(const UpsReading& reading) {
    if (!reading.inputVoltage) return UpsChange::ProblemNoInput;
    const double volts = *reading.inputVoltage;
    const double noInput =
        reading.lowTransfer ? *reading.lowTransfer / 2 : kNoInputVoltsWithoutTransferPoint;
    if (volts < noInput) return UpsChange::ProblemNoInput;
    if (reading.lowTransfer && volts < *reading.lowTransfer) return UpsChange::ProblemLowInput;
    if (reading.highTransfer && volts > *reading.highTransfer) return UpsChange::ProblemHighInput;
    if (FrequencyOutOfRange(reading)) return UpsChange::ProblemFrequency;
    return UpsChange::ProblemNoInput;
}

}  // namespace service

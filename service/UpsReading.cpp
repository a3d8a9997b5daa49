/*
 * Condenses a device state into one plain reading for the protection decisions. ReadingOf fills
 * most fields from the library's snapshot, then adds what it takes straight from the state: the
 * test result, the self-test mark, the transfer voltages and the frequencies. Values the UPS does
 * not report stay empty, or false for flags.
 */
#include "service/UpsReading.h"

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"

namespace service {

namespace {

std::optional<double> Item(const devgate::DeviceState& state, DataItemKey key) {
    const devgate::DataItemMapping* item = devgate::FindDataItem(key);
    return item ? devgate::ReadItem(*item, state) : std::nullopt;
}

std::optional<double> Number(const devgate::DeviceState& state, const char* variable) {
    const std::string* text = state.Find(variable);
    return text ? devgate::ParseNumber(*text) : std::nullopt;
}

// A flag that is not reported counts as not set.
bool IsSet(const std::optional<double>& flag) { return flag && *flag != 0; }

}  // namespace

UpsReading ReadingOf(const devgate::DeviceState& state) {
    UpsReading reading;
    reading.linked = state.IsLinked();
    // Without a link the other fields keep their defaults, so callers must look at linked before
    // trusting a false onBattery.
    if (!reading.linked) return reading;

    CUPSData snapshot;
    devgate::FillSnapshot(state, snapshot);
    // Only a reported 0 means battery; an unknown utility state does not count as an outage.
    reading.onBattery = snapshot.UtilityPower && *snapshot.UtilityPower == 0;
    reading.lowBattery = IsSet(snapshot.ConditionFlagB);
    reading.overload = IsSet(snapshot.OverloadFlag);
    reading.replaceBattery = IsSet(snapshot.ReplaceBatteryFlag);
    reading.batteryDisconnected = snapshot.BatteryConnected && *snapshot.BatteryConnected == 0;
    reading.inputVoltage = snapshot.InputVoltage;
    reading.runtimeSeconds = snapshot.RuntimeRemaining;
    reading.load = snapshot.LoadPercent;
    reading.batteryCharge = snapshot.BatteryCharge;

    // The text must be stored before the self-test check below, which classifies it. When the
    // variable is missing, the text stays empty.
    if (const std::string* result = state.Find("ups.test.result")) reading.testResult = *result;
    const std::string* status = state.Find("ups.status");
    // NUT marks a running test in the status (CAL for a calibration, TEST) or in the result.
    reading.selfTestRunning =
        devgate::ClassifyTestResult(reading.testResult) == devgate::TestOutcome::Running ||
        (status && (devgate::HasFlag(*status, "CAL") || devgate::HasFlag(*status, "TEST")));

    reading.lowTransfer = Item(state, TransferVoltage2);
    reading.highTransfer = Item(state, TransferVoltage1);
    reading.inputFrequency = Item(state, StatusRow8Value);
    reading.nominalFrequency = Number(state, "input.frequency.nominal");
    return reading;
}

}  // namespace service

#pragma once
// What the protector needs to know of the UPS at one moment, taken from the device's state through
// the library's NUT mapping, so that the decisions never read NUT's words themselves.

#include <optional>
#include <string>

#include "devgate/DeviceState.h"

namespace service {

struct UpsReading {
    bool linked = false;
    bool onBattery = false;
    bool lowBattery = false;
    // A UPS runs its battery test on battery; that is no failure of the utility.
    bool selfTestRunning = false;
    bool overload = false;
    bool replaceBattery = false;
    bool batteryDisconnected = false;
    // As the UPS words it; a new result shows as a change of the text.
    std::string testResult;
    std::optional<double> inputVoltage;    // volts
    std::optional<double> lowTransfer;     // volts: below this the UPS goes to battery
    std::optional<double> highTransfer;    // volts: above this the UPS goes to battery
    std::optional<double> inputFrequency;  // hertz
    std::optional<double> nominalFrequency;
    std::optional<double> runtimeSeconds;
    std::optional<double> load;           // percent of the UPS's capacity
    std::optional<double> batteryCharge;  // percent
};

UpsReading ReadingOf(const devgate::DeviceState& state);

}  // namespace service

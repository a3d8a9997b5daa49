/*
 * Reduces a UPS snapshot to one icon state and a few lines of text. Readings are optional, and an
 * absent one raises no alarm: it counts as no fault, no low battery and utility power, while the
 * tooltip prints it as "unknown". The functions keep no state.
 */
#include "tray/PowerView.h"

#include <cmath>

namespace tray {

namespace {

bool FlagSet(const std::optional<double>& flag) { return flag && *flag != 0; }

bool OnBattery(const CUPSData& data) { return data.UtilityPower && *data.UtilityPower == 0; }

std::string Percent(const std::optional<double>& value) {
    return value ? std::to_string(std::lround(*value)) + " %" : std::string("unknown");
}

}  // namespace

PowerState PowerStateOf(bool present, const CUPSData& data) {
    if (!present) return PowerState::NoUps;
    // The order of the tests ranks the states: a UPS on battery with an overload reads Fault, and
    // one with ConditionFlagB set reads LowBattery even on utility power.
    if (FlagSet(data.ConditionFlagA) || FlagSet(data.OverloadFlag) ||
        (data.BatteryConnected && *data.BatteryConnected == 0)) {
        return PowerState::Fault;
    }
    if (FlagSet(data.ConditionFlagB)) return PowerState::LowBattery;
    return OnBattery(data) ? PowerState::Battery : PowerState::Utility;
}

// Minutes are rounded down so that the text does not promise more than is left: 119 seconds give
// "1 min", 59 give "under a minute".
std::string RuntimeText(double seconds) {
    if (seconds < 60) return "under a minute";
    return std::to_string(std::lround(std::floor(seconds / 60))) + " min";
}

std::string TooltipOf(bool present, const CUPSData& data) {
    std::string text = "Velunder\n";
    if (!present) return text + "No UPS found";
    text += std::string("Power source: ") + (OnBattery(data) ? "battery" : "utility power") + "\n";
    text += "Battery charge: " + Percent(data.BatteryCharge) + "\n";
    text += "Load: " + Percent(data.LoadPercent) + "\n";
    text += "Runtime left: " +
            (data.RuntimeRemaining ? RuntimeText(*data.RuntimeRemaining) : std::string("unknown"));
    return text;
}

const char* PowerStateName(PowerState state) {
    switch (state) {
        case PowerState::Utility:
            return "utility";
        case PowerState::Battery:
            return "battery";
        case PowerState::LowBattery:
            return "low-battery";
        case PowerState::Fault:
            return "fault";
        case PowerState::NoUps:
            return "no-ups";
    }
    return "";
}

}  // namespace tray

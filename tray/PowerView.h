#pragma once
// What the tray shows of the UPS at a glance: one of five states for the icon, and the tooltip's
// lines (source, charge, load, runtime left).

#include <string>

#include "devgate/Devgate.h"

namespace tray {

enum class PowerState { Utility, Battery, LowBattery, Fault, NoUps };

// A fault outranks the battery: the user must look at the UPS whatever powers the computer.
PowerState PowerStateOf(bool present, const CUPSData& data);

std::string TooltipOf(bool present, const CUPSData& data);

// "42 min", "under a minute": the runtime as the tooltip and the notifications say it.
std::string RuntimeText(double seconds);

// The state's name in the tray's test output ("utility", "battery", ...).
const char* PowerStateName(PowerState state);

}  // namespace tray

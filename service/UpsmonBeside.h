#pragma once
// NUT's own upsmon on this computer, protecting it from the same UPS: its upsmon.conf monitors
// the UPS with a power value of 1 or more (0 means the UPS does not feed this computer), and it
// runs, as nut-monitor.service or from its pid file. Two protectors would race each other to the
// shutdown, and upsmon also carries NUT's shutdown protocol for the other computers, so the
// service then leaves protection to it.

#include <string>

#include "devgate/NutTarget.h"

namespace service {

// The files it is told by, under the system root (VELUNDER_SYSROOT), so that tests need not
// touch the machine's /etc/nut or /run/nut.
std::string UpsmonConfPath();
std::string UpsmonPidPath();
std::string UpsmonUnitProcsPath();

// The target's UPS, or the first one upsd lists when the target names none; empty when upsd
// cannot be asked.
std::string UpsNameAt(const devgate::NutTarget& target);

// Whether a MONITOR line of the configuration text names the UPS (ups is the UPS's name at
// upsd, resolved when the target names none) with a power value of 1 or more.
bool UpsmonConfMonitors(const std::string& confText, const devgate::NutTarget& target,
                        const std::string& ups);

// The configuration monitors the UPS and upsmon runs.
bool UpsmonProtectsBeside(const devgate::NutTarget& target, const std::string& ups);

}  // namespace service

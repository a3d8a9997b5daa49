#pragma once
// Turning the UPS off once the computer is down, the way NUT does it on the computer whose upsd
// serves the UPS: upsmon's power-down flag (POWERDOWNFLAG in NUT's upsmon.conf, /etc/killpower
// by default) tells NUT's shutdown hook to turn the UPS off after the file systems are read-only.
// The sandboxed service cannot write that file, so it only records the request in its run
// folder; the unit's unsandboxed ExecStopPost step (--power-down-flag) makes the flag when a
// request is recorded and the system is going down, and at no other stop.

#include <string>

namespace service::powerdown {

// root's alone (0600) in the run folder.
constexpr const char* kRequestName = "ups-power-down.request";

bool RecordRequest(const std::string& runFolder);
// At start: a request of an earlier run is no longer meant (/run empties at boot, so one left is
// from a stop without going down).
void ForgetRequest(const std::string& runFolder);

// Below the system root: POWERDOWNFLAG of <root>/etc/nut/upsmon.conf when that is an absolute
// path, else /etc/killpower.
std::string FlagPath();

// The stop step; its exit code (0 also when nothing is to be done).
int RunStopStep(const std::string& runFolder);

}  // namespace service::powerdown

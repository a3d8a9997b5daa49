#pragma once
// qel-ups-service --setup-nut: makes NUT serve a USB UPS to the service and the window, on a
// computer where NUT is still as its package left it. Run only when a user asks: NUT's files are
// another package's configuration, so no maintainer script may change them.
//
// Unconfigured means nut.conf says MODE=none and ups.conf defines no UPS (the package installs
// both files, so their presence says nothing). Then it takes the first UPS that `nut-scanner -U`
// finds (or the one of the given name), and writes, all below the system root:
// - ups.conf: that UPS's section;
// - nut.conf: MODE=standalone, or MODE=netserver for the network;
// - upsd.conf (network only): LISTEN lines for every IPv4 address and ::1;
// - upsd.users: the service's user (upsmon primary, the command that turns the UPS off), the
//   window's (actions = SET, the beeper and self-test commands only) and, for the network, one
//   for other computers (upsmon secondary);
// - /etc/velunder/nut-service-credentials (root:root 0600): the service's user and password;
// - /etc/velunder/nut-credentials (root:sudo 0640): the window's, the NUT backend's file.
// NUT's files become root:nut 0640 (upsd reads them as nut; they hold passwords). Then it masks
// NUT's own upsmon (nut-monitor.service: the service protects this computer, and two protectors
// would race), enables and starts the driver and the server. A configured NUT is left as it is.

#include <iosfwd>
#include <string>

namespace service {

struct NutSetupOptions {
    bool network = false;  // other computers may join as secondaries
    bool dryRun = false;   // print what would be written and run, change nothing
    std::string upsName;   // nut-scanner's name of the UPS to take; empty: the first
};

// The process's exit code: 0 when NUT was set up (or would be), 1 when nothing was changed
// (configured already, no UPS found, not root) or a step failed; out and err say why.
int SetUpNut(const NutSetupOptions& options, std::ostream& out, std::ostream& err);

}  // namespace service

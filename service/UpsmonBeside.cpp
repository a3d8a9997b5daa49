/*
 * Decides whether NUT's own upsmon guards this computer from the given UPS. UpsmonProtectsBeside
 * first looks for a matching MONITOR line in the configuration, then for a running upsmon, through
 * the unit's control group or the pid file. Files are read afresh at each call, so a change shows
 * at the next one. UpsNameAt supplies the UPS name the comparison needs.
 */
#include "service/UpsmonBeside.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "devgate/NutLink.h"
#include "devgate/NutTargetTrust.h"
#include "devgate/NutValue.h"
#include "platform/SysRoot.h"

namespace service {

namespace {

// A file that cannot be opened gives an empty text, which the callers take as no configuration or
// no process.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// upsmon's "ups[@host[:port]]": the host left out is this computer.
bool SameUps(const std::string& system, const devgate::NutTarget& target, const std::string& ups) {
    // A bare "myups" becomes "myups@localhost" before parsing. Name and port must match exactly.
    const auto named = devgate::ParseNutTarget(
        system.find('@') == std::string::npos ? system + "@localhost" : system);
    if (!named || named->ups != ups || named->port != target.port) return false;
    // Different spellings of the loopback host mean the same upsd, so they match without comparing
    // the text.
    if (devgate::IsLoopbackHost(named->host) && devgate::IsLoopbackHost(target.host)) return true;
    return devgate::EqualsIgnoringCase(named->host, target.host);
}

// The pid file names a live upsmon: a stale file may hold a pid that another program has now.
bool PidFileNamesUpsmon() {
    const auto pid = devgate::ParseNumber(std::string(devgate::Trim(ReadText(UpsmonPidPath()))));
    // Zero and negative numbers address process groups in kill, and 1 is init, so none of them can
    // stand for upsmon.
    if (!pid || *pid <= 1) return false;
    const std::string process = std::to_string(static_cast<long>(*pid));
    // Signal 0 delivers nothing and only probes for the process; EPERM still proves that it
    // exists.
    if (kill(static_cast<pid_t>(*pid), 0) != 0 && errno != EPERM) return false;
    return devgate::Trim(ReadText(platform::SysRoot() + "/proc/" + process + "/comm")) == "upsmon";
}

}  // namespace

std::string UpsmonConfPath() { return platform::SysRoot() + "/etc/nut/upsmon.conf"; }
std::string UpsmonPidPath() { return platform::SysRoot() + "/run/nut/upsmon.pid"; }
std::string UpsmonUnitProcsPath() {
    return platform::SysRoot() + "/sys/fs/cgroup/system.slice/nut-monitor.service/cgroup.procs";
}

std::string UpsNameAt(const devgate::NutTarget& target) {
    if (!target.ups.empty()) return target.ups;
    constexpr int kTimeoutSeconds = 5;
    devgate::NutLink link;
    std::vector<std::string> names;
    // Opens a connection just for this question, so a call can wait on the network when the target
    // names no UPS.
    if (link.Connect(target, kTimeoutSeconds) != devgate::NutReply::Ok ||
        link.ListUps(&names) != devgate::NutReply::Ok || names.empty()) {
        return {};
    }
    return names.front();
}

bool UpsmonConfMonitors(const std::string& confText, const devgate::NutTarget& target,
                        const std::string& ups) {
    std::istringstream lines(confText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, system, power;
        // Lines with fewer than three words, and those whose first word is something else, such as
        // a comment, are passed over.
        if (!(words >> keyword >> system >> power) || keyword != "MONITOR") continue;
        const auto value = devgate::ParseNumber(power);
        // A power value of 0 or one that is no number does not count, and the search goes on to
        // later lines.
        if (value && *value >= 1 && SameUps(system, target, ups)) return true;
    }
    return false;
}

bool UpsmonProtectsBeside(const devgate::NutTarget& target, const std::string& ups) {
    if (!UpsmonConfMonitors(ReadText(UpsmonConfPath()), target, ups)) return false;
    // systemd keeps the unit's processes in its control group while it is active.
    return !devgate::Trim(ReadText(UpsmonUnitProcsPath())).empty() || PidFileNamesUpsmon();
}

}  // namespace service

/*
 * Carries a power-down request from the running service to its stop step. RecordRequest leaves an
 * empty file in the run folder, and ForgetRequest removes it when the request no longer holds.
 * RunStopStep looks for that file, checks that the system is going down, asks FlagPath where NUT
 * expects its flag and creates it there. The two sides share nothing but the request file, so it
 * must be recorded before the stop step runs.
 */
#include "service/PowerDownFlag.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

#include "devgate/NutTargetTrust.h"
#include "platform/SysRoot.h"
#include "platform/linux/SafePath.h"
#include "platform/linux/SystemShutdown.h"
#include "service/Journal.h"

namespace service::powerdown {

namespace {

using platform::safepath::Owners;

constexpr const char* kDefaultFlag = "/etc/killpower";
constexpr const char* kUpsmonConf = "/etc/nut/upsmon.conf";
constexpr std::size_t kMaxConfBytes = 256 * 1024;
constexpr const char* kFlagText = "The UPS service asks NUT to turn the UPS off now.\n";

// An absolute path that climbs nowhere: the flag is made as root, outside every sandbox.
bool IsPlainAbsolute(const std::string& path) {
    // A trailing slash is refused too, since MakeFlag needs a file name after the last slash.
    // "/etc/killpower" passes; "/run/../etc/x" and "killpower" do not.
    return path.starts_with('/') && path.find("/../") == std::string::npos &&
           !path.ends_with("/..") && !path.ends_with('/');
}

std::string FlagNamedIn(const std::string& conf) {
    std::istringstream lines(conf);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, value;
        // Lines with fewer than two words are passed over, and so is a commented-out setting, as
        // "#POWERDOWNFLAG" is a different keyword.
        if (!(words >> keyword >> value) || keyword != "POWERDOWNFLAG") continue;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // The first usable path wins. An unfit one does not end the search, and the default stands
        // if no line gives a usable path.
        if (IsPlainAbsolute(value)) return value;
    }
    return kDefaultFlag;
}

// The file's existence is the request; its contents are not read. It counts only if its ownership
// passes the check.
bool RequestRecorded(const std::string& runFolder) {
    const platform::UniqueFd dir =
        platform::safepath::OpenTrustedFolder(runFolder, Owners::RootOrSelf);
    if (!dir) return false;
    const platform::UniqueFd fd = platform::safepath::OpenFileIn(dir.Get(), kRequestName, O_RDONLY);
    return fd && platform::safepath::IsTrustedFile(fd.Get(), Owners::RootOrSelf);
}

bool MakeFlag(const std::string& path) {
    const auto slash = path.rfind('/');
    // The path is split at its last slash: "/etc/killpower" gives the folder "/etc" and the name
    // "killpower".
    const platform::UniqueFd dir =
        platform::safepath::OpenTrustedFolder(path.substr(0, slash), Owners::RootOrSelf);
    if (!dir) return false;
    const platform::UniqueFd fd = platform::safepath::OpenFileIn(
        dir.Get(), path.substr(slash + 1), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string text = kFlagText;
    // A short write counts as failure, and fsync has the flag on disk before success is reported,
    // as the system is about to go down.
    return fd && write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
           fsync(fd.Get()) == 0;
}

}  // namespace

bool RecordRequest(const std::string& runFolder) {
    const platform::UniqueFd dir =
        platform::safepath::OpenTrustedFolder(runFolder, Owners::RootOrSelf);
    return dir && platform::safepath::OpenFileIn(dir.Get(), kRequestName,
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

void ForgetRequest(const std::string& runFolder) {
    const platform::UniqueFd dir =
        platform::safepath::OpenTrustedFolder(runFolder, Owners::RootOrSelf);
    // The result is ignored: having no request to remove is the usual case.
    if (dir) unlinkat(dir.Get(), kRequestName, 0);
}

std::string FlagPath() {
    std::string flag = kDefaultFlag;
    const platform::UniqueFd fd = platform::safepath::OpenTrustedFile(
        platform::SysRoot() + kUpsmonConf, O_RDONLY, 0600, Owners::RootOrSelf);
    // If the file cannot be opened, fails the check or cannot be read within the size limit, the
    // default flag stays.
    if (fd && platform::safepath::IsTrustedFile(fd.Get(), Owners::RootOrSelf)) {
        if (const auto conf = devgate::ReadSmallFile(fd.Get(), kMaxConfBytes)) {
            flag = FlagNamedIn(*conf);
        }
    }
    return platform::SysRoot() + flag;
}

int RunStopStep(const std::string& runFolder) {
    // Asked first, so that an ordinary stop of the service ends here with success and without a
    // log entry.
    if (!RequestRecorded(runFolder)) return 0;
    if (!platform::IsSystemGoingDown()) {
        journal::Log(journal::Notice,
                     "the UPS stays on: a power-down was requested but the system is not going "
                     "down");
        return 0;
    }
    const std::string flag = FlagPath();
    if (!MakeFlag(flag)) {
        journal::Log(journal::Error, "cannot make NUT's power-down flag " + flag);
        // The non-zero code makes the stop step itself count as failed.
        return 1;
    }
    journal::Log(journal::Notice, "made NUT's power-down flag " + flag +
                                      ": NUT turns the UPS off once the computer is down");
    return 0;
}

}  // namespace service::powerdown

/*
 * Sorts the operating system into a kind, derives from it who may change settings, and starts
 * programs or opens documents and web addresses. The reported version runs through KindOf into
 * GetOsKind, and MayChangeSettings picks its rule from that kind. A launch first moves the whole
 * process to another current directory, then goes to the launcher's Open or Spawn depending on
 * what the request names.
 */
#include "core/OsHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsInfo.h"
#include "platform/WinPath.h"

namespace {

// The version's platform ids: Win32s, the Windows 9x family and the NT family.
constexpr int kPlatformWin32s = 0;
constexpr int kPlatformWindows = 1;
constexpr int kPlatformNt = 2;

// The minor number decides within platform 1, the major number first within platform 2: 5.2 there
// gives Server2003, while 6.1 passes every major test and ends as VistaOrLater.
OsKind KindOf(const platform::OsVersion& v) {
    switch (v.platformId) {
        case kPlatformWin32s:
            return OsKind::Win32s;
        case kPlatformWindows:
            if (v.minor == 0) return OsKind::Win95;
            if (v.minor == 10) return OsKind::Win98;
            if (v.minor == 90) return OsKind::WinMe;
            return OsKind::VistaOrLater;
        case kPlatformNt:
            if (v.major == 3) return OsKind::Nt3;
            if (v.major == 4) return OsKind::Nt4;
            if (v.major == 5) {
                if (v.minor == 0) return OsKind::Win2000;
                if (v.minor == 2) return OsKind::Server2003;
                return OsKind::WinXp;  // 5.1 and every later 5.x
            }
            return OsKind::VistaOrLater;
        default:
            return OsKind::VistaOrLater;
    }
}

bool IsWebAddress(const std::string& file) {
    return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
}

// The regular-file test matters because directories usually carry the execute bit too; stat
// follows symbolic links, so a link to a program passes.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The folder the system lives in; programs started from here hold no folder of ours open.
constexpr const char* kSystemFolder = "/";

}  // namespace

OsKind GetOsKind() {
    const auto version = platform::OsInfo::Version();
    return version ? KindOf(*version) : OsKind::VistaOrLater;
}

bool IsUserAdministrator() { return platform::OsInfo::IsAdministratorsMember(); }

bool MayChangeSettings() {
    switch (GetOsKind()) {
        case OsKind::Win2000:
        case OsKind::WinXp:
        case OsKind::Server2003:
        // An unreadable version also arrives here as VistaOrLater, so doubt about the system leads
        // to the administrator check.
        case OsKind::VistaOrLater:
            return IsUserAdministrator();
        default:
            return true;
    }
}

platform::LaunchResult LaunchFromWindowsDir(const ShellExecuteRequest& request) {
    // This precedes the file test, so a path still relative after conversion is looked up from the
    // new folder, not the caller's.
    if (chdir(kSystemFolder) != 0) {
        // The folder is only where the started program begins; without it the launch is still
        // made.
    }
    auto& launcher = platform::Launcher::Get();
    // Addresses leave before the path conversion, so they reach the opener exactly as given.
    if (IsWebAddress(request.file)) return launcher.Open(request.file);

    const std::string file = platform::WinPath::ToNative(request.file).value_or(request.file);
    if (!IsExecutableFile(file)) {
        if (request.programOnly) return {false, -1, ENOENT};
        return launcher.Open(file);
    }

    platform::LaunchRequest spawn;
    spawn.argv.push_back(file);
    spawn.argv.insert(spawn.argv.end(), request.parameters.begin(), request.parameters.end());
    if (!request.directory.empty()) {
        spawn.workingDir =
            platform::WinPath::ToNative(request.directory).value_or(request.directory);
    }
    spawn.hidden = request.hidden;
    return launcher.Spawn(spawn);
}

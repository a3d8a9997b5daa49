#include "core/OsHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/OsInfo.h"
#include "platform/WinPath.h"

namespace {

int KindOf(const platform::OsVersion& v) {
    switch (v.platformId) {
        case 0:
            return 4;
        case 1:
            if (v.minor == 0) return 5;
            if (v.minor == 10) return 6;
            if (v.minor == 90) return 7;
            return 10;
        case 2:
            if (v.major == 3) return 1;
            if (v.major == 4) return 2;
            if (v.major == 5) {
                if (v.minor == 0) return 3;
                if (v.minor == 2) return 9;
                return 8;  // 5.1 and every later 5.x
            }
            return 10;
        default:
            return 10;
    }
}

bool IsWebAddress(const std::string& file) {
    return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The folder the system lives in; programs started from here hold no folder of ours open.
constexpr const char* kSystemFolder = "/";

}  // namespace

int GetOsKind() {
    const auto version = platform::OsInfo::Version();
    return version ? KindOf(*version) : 10;
}

bool IsUserAdministrator() { return platform::OsInfo::IsAdministratorsMember(); }

bool MayChangeSettings() {
    switch (GetOsKind()) {
        case 3:
        case 8:
        case 9:
        case 10:
            return IsUserAdministrator();
        default:
            return true;
    }
}

platform::LaunchResult LaunchFromWindowsDir(const ShellExecuteRequest& request) {
    if (chdir(kSystemFolder) != 0) {
        // The folder is only where the started program begins; without it the launch is still
        // made.
    }
    auto& launcher = platform::Launcher::Get();
    if (IsWebAddress(request.file)) return launcher.Open(request.file);

    const std::string file = platform::WinPath::ToNative(request.file).value_or(request.file);
    if (!IsExecutableFile(file)) return launcher.Open(file);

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

#pragma once
// Stateless helpers about the operating system and the user's rights, shared with the launcher.

#include <string>
#include <vector>

#include "platform/Launcher.h"

// The kinds of operating system the version table tells apart. VistaOrLater also stands for any
// system the table does not know.
enum class OsKind {
    Unknown = 0,
    Nt3 = 1,
    Nt4 = 2,
    Win2000 = 3,
    Win32s = 4,
    Win95 = 5,
    Win98 = 6,
    WinMe = 7,
    WinXp = 8,
    Server2003 = 9,
    VistaOrLater = 10,
};

OsKind GetOsKind();
bool IsUserAdministrator();
// Windows 2000 and later: administrators only; older systems: everyone.
bool MayChangeSettings();

// A shell-execute request: open a document or start a program with parameters.
struct ShellExecuteRequest {
    std::string verb = "Open";
    std::string file;                     // a path (Windows form accepted) or a web address
    std::vector<std::string> parameters;  // passed as separate arguments, never through a shell
    std::string directory;
    bool hidden = false;
    // The file must start as a program: when it is no executable, nothing is handed to the
    // document opener in its place and the launch fails with ENOENT.
    bool programOnly = false;
};

// Starts the request with the system folder as current directory (which stays changed).
platform::LaunchResult LaunchFromWindowsDir(const ShellExecuteRequest& request);

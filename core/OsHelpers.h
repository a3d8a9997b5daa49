#pragma once
// Stateless helpers about the operating system and the user's rights, shared with the launcher.

#include <string>
#include <vector>

#include "platform/Launcher.h"

// 1 NT 3.x, 2 NT 4.0, 3 2000, 4 Win32s, 5 95, 6 98, 7 Me, 8 XP, 9 Server 2003, 10 Vista and any
// system the table does not know.
int GetOsKind();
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
};

// Starts the request with the system folder as current directory (which stays changed).
platform::LaunchResult LaunchFromWindowsDir(const ShellExecuteRequest& request);

#pragma once
// The launcher's whole run: check the user's rights and the system, pick the installer of the
// system's family on the medium, start it and end. Returns the exit code: the start result
// (42 after a start, below 32 after a failed one), 0 on an unsupported system, -1 when the
// rights check failed.

#include <string>

// launcherPath: the launcher's own full path; its folder is the medium's root.
int RunLauncher(const std::string& launcherPath);

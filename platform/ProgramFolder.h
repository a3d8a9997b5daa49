#pragma once
// Whether the running program is the installed one. The package puts every program in one folder;
// a program run from anywhere else belongs to a build tree (a developer's, the demo's), which
// keeps working without any hardware or server.

#include <string>

namespace platform {

// The package's program folder, below the system root.
constexpr const char* kInstalledProgramFolder = "/usr/lib/velunder";

// True when the running program's file lies in <SysRoot()>/usr/lib/velunder, both compared with
// their links resolved. A test points the system root at a tree whose folder is the test's own.
bool RunsFromInstalledFolder();

}  // namespace platform

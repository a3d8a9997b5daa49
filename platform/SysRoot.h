#pragma once
// The folder that stands for "/" when the program reads or changes the machine's system files
// (/sys, /proc, /etc, /var/lib): VELUNDER_SYSROOT, empty meaning the machine itself. Tests point
// it at a folder of their own so that nothing of the machine is read or changed.

#include <string>

namespace platform {

// Read with secure_getenv: a process that gained privileges when it started (a setuid program or
// one with file capabilities) always works on the machine itself, whatever its caller set.
std::string SysRoot();

}  // namespace platform

#pragma once
// The installation folder the installer recorded as InstallPath (a Windows or a native path).

#include <optional>
#include <string>

// The native folder; nullopt when InstallPath is absent, empty or names no place on this system.
std::optional<std::string> InstallFolder();

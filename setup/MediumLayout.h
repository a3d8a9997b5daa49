#pragma once
// Where things lie on the installation medium, and what a start of its installer gives.

#include <optional>
#include <string>

#include "core/OsHelpers.h"

// The language folder for the C runtime's locale name, relative to the current folder
// ("./ovra/setupdir/0010" for "Italian_Italy.1252"; the English folder for any unknown name).
std::string LanguageFolder(const std::string& crtLocaleName);

// The installer family's folder beside the launcher for an OS kind: "ovra" (Vista and every
// system the kind table does not know), "ovra2k" (2000, XP, Server 2003) or "ovra9x" (98, Me);
// nullopt for the unsupported kinds (NT 3.x and 4.0, Win32s, 95).
std::optional<std::string> InstallerFolder(OsKind osKind);

inline constexpr char kInstallerFile[] = "Setup.exe";

// The start result of a started installer: a fixed value of 32 or more.
inline constexpr int kStartedResult = 42;
// The start result of a failed start, in the shell's terms: 0 out of memory or resources, 2 file
// not found, 3 path not found, 11 not an executable, 5 access denied, 31 anything else.
int FailedStartResult(int spawnError, const std::string& installerPath);

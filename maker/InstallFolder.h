#pragma once
// The installation folder the installer recorded as InstallPath (a Windows or a native path).
//
// The program starts programs from that folder and reads files there that steer it (the help
// file, the server files); when it runs as root, a folder that someone else could change would
// let them choose what root runs or reads. So a folder counts only when it, and every folder on
// the way to it, is owned by root or the running user and writable by neither group nor others,
// and no link is on the way: any other folder is taken as a missing InstallPath.

#include <optional>
#include <string>

// The native folder; nullopt when InstallPath is absent, empty, names no place on this system or
// no trusted folder.
std::optional<std::string> InstallFolder();

// InstallPath as the installer wrote it, on the same terms, for callers that join names to it in
// its own form.
std::optional<std::string> InstallPathText();

// True when programs and files that steer the program may be taken from the native folder.
bool IsTrustedProgramFolder(const std::string& folder);

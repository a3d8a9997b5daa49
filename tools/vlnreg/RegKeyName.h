#pragma once
// A key as written on the command line and in .reg files: its root, then its path
// ("HKLM\\SOFTWARE\\QEL", "HKEY_CURRENT_USER\\Software").

#include <optional>
#include <string>

#include "platform/RegistryStore.h"

struct RegKeyName {
    platform::RegHive hive = platform::RegHive::LocalMachine;
    std::string path;  // below the root, single backslashes; "" is the root itself

    // HKLM, HKCU, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER in any case; nullopt for other roots
    // and malformed paths.
    static std::optional<RegKeyName> Parse(const std::string& text);

    static const char* RootName(platform::RegHive hive);  // the long form
    std::string Display() const;                          // "HKEY_LOCAL_MACHINE\\SOFTWARE"
    RegKeyName Child(const std::string& name) const;
    bool IsRoot() const { return path.empty(); }
};

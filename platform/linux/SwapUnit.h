#pragma once
// The registration that switches the hibernation file on at every boot: a systemd swap unit of
// our own, enabled for swap.target. A unit of our own, rather than a line in /etc/fstab, leaves the
// administrator's file alone and is removed whole with nothing to parse or merge. Every path is
// under a root folder.

#include <string>

namespace platform::swapunit {

// systemd names a swap unit after the escaped path of what it switches on.
inline constexpr const char* kUnitName = "var-lib-velunder-hibernate-hibernate.swap.swap";

// Writes the unit and enables it (the link in swap.target.wants), as `systemctl enable` would.
bool Register(const std::string& root);
// The unit is ours, names the hibernation file and is enabled.
bool IsRegistered(const std::string& root);
// Removes the link and the unit; true when neither is left.
bool Unregister(const std::string& root);

}  // namespace platform::swapunit

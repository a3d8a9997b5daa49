#pragma once
// Private to the settings store and its tools: whether a process running as root may change a
// store where it lies. The machine store's folder is writable by the administrators' group, and
// SQLite creates, follows and deletes journal files beside the database by name: done as root
// there, a link planted by a group member would make root write where the member chose.

#include <string>

namespace platform {

// True when the store's folder (or, while it does not exist yet, the nearest folder above it
// that does) belongs to root and neither it nor any folder above it may be changed by anyone
// else: a root-only folder such as the one the package seeds a new store in. Relative paths
// are never trusted.
bool RootMayChangeStoreAt(const std::string& storePath);

}  // namespace platform

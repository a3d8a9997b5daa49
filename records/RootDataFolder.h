#pragma once
// The folder where root keeps the files the UPS service writes and every user reads (the event
// log, the power history): /var/lib/velunder below the system root. The package makes it; a
// writer makes it only where it is missing (a fresh system root), and only inside a folder that
// root alone may change.

#include <string>

#include "platform/UniqueFd.h"
#include "platform/linux/SafePath.h"

namespace rootdata {

std::string FolderPath();

// Opens the folder through trusted components only (see SafePath); with make, first makes it
// (0755) when it is missing. Invalid when the folder or a folder above it cannot be trusted.
platform::UniqueFd OpenFolder(
    bool make, platform::safepath::Owners owners = platform::safepath::Owners::RootOnly);

}  // namespace rootdata

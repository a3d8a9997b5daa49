#pragma once
// How the event log's writers open and remove the file. The settings store that names the log is
// writable by the administrators' group, so no writer follows a link at the file's name or opens
// anything but a regular file there, and none leaves a file or folder that others may write.
// Root keeps to its own fixed log in a folder only root may change; a user's writer goes where
// ImagePath says, as the user.

#include <string>

#include "platform/UniqueFd.h"

namespace eventlogfile {

// Root's log: /var/lib/velunder/eventlog.dat below the system root.
std::string RootLogPath();

// Opens root's log for reading and writing, making it (root:root 0644) and its folder
// (root:root 0755) when missing. Invalid when the folder or the file cannot be trusted.
platform::UniqueFd OpenRootLog();
// Opens the user's log at `path` for reading and writing, making its folder (0755, one level)
// and the file (0644) when missing, and making a read-only log writable again by its owner.
platform::UniqueFd OpenUserLog(const std::string& path);

// Remove the log when a regular file stands at its name, and only that file.
bool RemoveRootLog();
bool RemoveUserLog(const std::string& path);

}  // namespace eventlogfile

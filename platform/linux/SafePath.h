#pragma once
// Files that a privileged program may trust. The settings store's folder is writable by the
// administrators' group, so a program running as root must never follow a name there or below any
// folder that someone other than root (or the user it acts for) can change: a planted link or a
// renamed file would make it write, run or read what the planter chose. Every privileged path
// opens its folders and files through this piece: one component at a time from "/", never
// following a link, with owner and mode checked on each open descriptor.

#include <sys/types.h>

#include <string>

#include "platform/UniqueFd.h"

namespace platform::safepath {

// Who besides root may own a trusted folder or file: nobody (root only), or the running user.
enum class Owners { RootOnly, RootOrSelf };

// Opens the folder at `path` (absolute). Every folder on the way must belong to an allowed owner
// and be writable by nobody else, except that a sticky folder such as /tmp may be passed through
// (others can neither rename nor remove what they do not own there). The folder itself must be
// writable by neither group nor others. An invalid descriptor on any failure (errno tells which:
// ENOTDIR for a link or a file, EPERM for a wrong owner or mode, ENOENT...).
UniqueFd OpenTrustedFolder(const std::string& path, Owners owners = Owners::RootOnly);
bool IsTrustedFolder(const std::string& path, Owners owners = Owners::RootOnly);

// Opens `name`, a plain file name without a slash, inside a folder opened above. Never follows a
// link, never becomes the controlling terminal, never waits on a FIFO; what it opens must be a
// regular file. With O_CREAT, the file ends with `mode` exactly, whatever the umask (fchmod).
UniqueFd OpenFileIn(int folder, const std::string& name, int flags, mode_t mode = 0600);

// OpenTrustedFolder on the path's folder, then OpenFileIn on its last name.
UniqueFd OpenTrustedFile(const std::string& path, int flags, mode_t mode = 0600,
                         Owners owners = Owners::RootOnly);

// True when `fd` is a regular file owned by an allowed owner and writable by nobody else: a
// program or a file that steers a privileged program may be taken from it.
bool IsTrustedFile(int fd, Owners owners = Owners::RootOnly);

// Removes `name` from the folder only when it is the very file `expected` describes (same device
// and inode), so that a file put in its place meanwhile is left alone.
bool UnlinkIfSame(int folder, const std::string& name, int expected);

}  // namespace platform::safepath

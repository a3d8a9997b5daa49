#pragma once
// Starts a program as another user, as a root process does for the user at the console: that
// user's uid, gid and groups, and a clean start that owes nothing to the root process but the
// arguments: umask 022, the folder "/" (unless the request names one), no descriptor but the
// standard three, and an environment of the system's PATH, the user's HOME, USER, LOGNAME and
// SHELL, and from the caller only its locale, time zone and proxy settings.

#include "platform/Launcher.h"

namespace platform {

// Starts request.argv as the user *request.asUser and waits only for the exec. Fails (nothing
// runs) when the user is unknown, this process may not take the identity, or the program cannot
// be executed. The caller reaps the child.
LaunchResult SpawnAsUser(const LaunchRequest& request);

}  // namespace platform

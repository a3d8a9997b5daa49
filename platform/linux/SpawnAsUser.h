#pragma once
// Starts a program as another user, as a root process does for the user at the console: that
// user's uid, gid and groups, HOME, USER and LOGNAME; the rest of the caller's environment.

#include "platform/Launcher.h"

namespace platform {

// Starts request.argv as the user *request.asUser and waits only for the exec. Fails (nothing
// runs) when the user is unknown, this process may not take the identity, or the program cannot
// be executed. The caller reaps the child.
LaunchResult SpawnAsUser(const LaunchRequest& request);

}  // namespace platform

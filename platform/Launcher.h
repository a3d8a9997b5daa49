#pragma once
// Starting programs and opening documents. Programs start from an argument vector, never through a
// shell; documents and web addresses open with xdg-open.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Replaceable.h"

namespace platform {

struct LaunchRequest {
    std::vector<std::string> argv;  // argv[0] is the program (a path, or a name looked up in PATH)
    std::string workingDir;         // "" keeps the caller's
    bool hidden = false;            // standard streams go to /dev/null
    // Start as this user (uid, gid, groups, HOME, USER, LOGNAME); only root may. Unset: as the
    // caller.
    std::optional<uid_t> asUser = std::nullopt;
};

struct LaunchResult {
    bool ok = false;
    pid_t pid = -1;  // for information only: the launcher reaps its children itself
    int error = 0;   // the errno of a start that failed (ENOENT, ENOEXEC, ...), when known
};

class Launcher : public Replaceable<Launcher> {
public:
    virtual ~Launcher() = default;
    virtual LaunchResult Spawn(const LaunchRequest& request) = 0;
    // Opens a file or a web address in the user's default application.
    virtual LaunchResult Open(const std::string& documentOrUrl) = 0;

    // The launcher in use: the system one unless a test installed another.
    static Launcher& Get();
};

}  // namespace platform

#pragma once
// The user logged on at the computer's own screen and keyboard, for programs that a service-like
// process starts on that user's behalf.

#include <sys/types.h>

#include <optional>

#include "platform/Replaceable.h"

namespace platform {

class ConsoleSession : public Replaceable<ConsoleSession> {
public:
    virtual ~ConsoleSession() = default;

    // The user of the active session on the console seat, when this process may start programs
    // as another user (it runs as root) and somebody is logged on there; nullopt otherwise.
    virtual std::optional<uid_t> UserToStartAs() = 0;

    // The one in use: logind's unless a test installed another.
    static ConsoleSession& Get();
};

}  // namespace platform

#pragma once
// ConsoleSession from logind: the active session of seat0, asked over the system bus.

#include "platform/ConsoleSession.h"

namespace platform {

class LogindConsoleSession : public ConsoleSession {
public:
    std::optional<uid_t> UserToStartAs() override;
};

}  // namespace platform

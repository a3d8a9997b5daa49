/*
 * Hands out the console session in use, creating logind's at first call.
 */
#include "platform/ConsoleSession.h"

#include "platform/linux/LogindConsoleSession.h"

namespace platform {

ConsoleSession& ConsoleSession::Get() {
    static LogindConsoleSession logind;
    return InstalledOr(logind);
}

}  // namespace platform

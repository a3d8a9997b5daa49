#include "platform/ConsoleSession.h"

#include <atomic>

#include "platform/linux/LogindConsoleSession.h"

namespace platform {

namespace {
std::atomic<ConsoleSession*> g_installed{nullptr};
}  // namespace

ConsoleSession& ConsoleSession::Get() {
    if (ConsoleSession* installed = g_installed.load()) return *installed;
    static LogindConsoleSession logind;
    return logind;
}

void ConsoleSession::Install(ConsoleSession* session) { g_installed.store(session); }

}  // namespace platform

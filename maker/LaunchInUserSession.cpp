#include "maker/LaunchInUserSession.h"

#include <unistd.h>

#include "platform/ConsoleSession.h"
#include "platform/Launcher.h"
#include "platform/WindowsCommandLine.h"

void LaunchInUserSession(const std::string& program, const std::string& arguments) {
    platform::LaunchRequest request;
    request.argv = platform::SplitWindowsCommandLine("\"" + program + "\" " + arguments);
    request.asUser = platform::ConsoleSession::Get().UserToStartAs();
    // A helper for the console user never runs with root's rights: with nobody to run it as, a
    // root caller starts nothing. When the user's identity cannot be taken on, the start fails.
    if (!request.asUser && geteuid() == 0) return;
    platform::Launcher::Get().Spawn(request);
}

#include "maker/LaunchInUserSession.h"

#include "platform/ConsoleSession.h"
#include "platform/Launcher.h"
#include "platform/WindowsCommandLine.h"

void LaunchInUserSession(const std::string& program, const std::string& arguments) {
    platform::LaunchRequest request;
    request.argv = platform::SplitWindowsCommandLine("\"" + program + "\" " + arguments);
    // When the console user's identity cannot be taken on, the start fails: the program never
    // runs with root's rights in that user's place.
    request.asUser = platform::ConsoleSession::Get().UserToStartAs();
    platform::Launcher::Get().Spawn(request);
}

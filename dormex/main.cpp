// Dormex enable | disable | query: switches the hibernation file on or off, or reports it.

#include <unistd.h>

#include <string>
#include <vector>

#include "dormex/CleanStart.h"
#include "dormex/DormexCommand.h"
#include "platform/PowerInfo.h"

// Installed set-user-id root for the administrators' group: the environment stays out of reach,
// as the kernel marked this start as secure and every seam is read with secure_getenv.
int main(int argc, char** argv) {
    if (!dormex::CleanStart()) return dormex::kExitPrivilegeFailed;
    const std::vector<std::string> args(argv, argv + argc);
    return dormex::Run(args, platform::PowerInfo::Get(), dormex::PrintLine);
}

// Dormex enable | disable | query: switches the hibernation file on or off, or reports it.

#include <grp.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dormex/DormexCommand.h"
#include "platform/PowerInfo.h"

namespace {

// Installed set-user-id root for the administrators' group, the tool starts with root's user id
// but its caller's real ids and groups. It takes root's ids and no other groups, so that every
// file it makes (the swap file, the boot's resume settings, the boot image the system's tool
// rebuilds) is root's alone. The environment stays out of reach: the kernel marked this start as
// secure, and every seam is read with secure_getenv.
bool BecomeWhollyRoot() {
    if (geteuid() != 0 || getuid() == 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(0, 0, 0) == 0 && setresuid(0, 0, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!BecomeWhollyRoot()) return dormex::kExitPrivilegeFailed;
    const std::vector<std::string> args(argv, argv + argc);
    return dormex::Run(args, platform::PowerInfo::Get(), [](const std::string& message) {
        // One write per message; a failed write changes nothing of the outcome.
        const std::string line = message + "\n";
        (void)!write(STDOUT_FILENO, line.data(), line.size());
    });
}

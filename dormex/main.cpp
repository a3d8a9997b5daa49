// Dormex enable | disable | query: switches the hibernation file on or off, or reports it.

#include <unistd.h>

#include <string>
#include <vector>

#include "dormex/DormexCommand.h"
#include "platform/PowerInfo.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return dormex::Run(args, platform::PowerInfo::Get(), [](const std::string& message) {
        // One write per message; a failed write changes nothing of the outcome.
        const std::string line = message + "\n";
        (void)!write(STDOUT_FILENO, line.data(), line.size());
    });
}

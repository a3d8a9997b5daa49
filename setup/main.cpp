// setup: the program the user starts from the installation medium. It checks the user's rights
// and the system, starts the installer that fits and ends; its exit code is the start result.

#include <filesystem>

#include "setup/RunLauncher.h"

int main(int argc, char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0) self = std::filesystem::absolute(argv[0], ec);
    return RunLauncher(self.string());
}

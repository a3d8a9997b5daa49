// Hidinst64: binds the UPS's HID interface to the driver package beside the program, or with
// "QEL_Uninstall_NPM" on its command line removes the UPS's devices. The exit code is the result;
// a rule of the package that may not be installed is named on standard error.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Hidinst64/HidInstaller.h"

namespace {

std::string ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const platform::DeviceTree tree;
    const HidInstaller installer(tree, ProgramFolder(), std::cerr);
    return SelectsUninstall(arguments) ? installer.Uninstall() : installer.InstallDriver();
}

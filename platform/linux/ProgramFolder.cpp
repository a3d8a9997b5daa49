#include "platform/ProgramFolder.h"

#include <filesystem>

#include "platform/SysRoot.h"

namespace platform {

bool RunsFromInstalledFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    // The kernel's own name of the program's file, links already resolved.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return false;
    const fs::path installed = fs::canonical(SysRoot() + kInstalledProgramFolder, error);
    return !error && program.parent_path() == installed;
}

}  // namespace platform

/*
 * Picks the service manager in use and derives the names and folder that identify a service.
 */
#include "platform/ServiceManager.h"

#include <cctype>
#include <cstdlib>

namespace platform {

ServiceManager& ServiceManager::Get() {
    // Built once, at the first call, which is when its default run folder is read from the
    // environment.
    static SystemServiceManager system;
    return InstalledOr(system);
}

std::string ServiceManager::UnitBaseName(const std::string& serviceName) {
    std::string base;
    for (unsigned char c : serviceName) {
        base += (c == ' ') ? '-' : static_cast<char>(std::tolower(c));
    }
    return base;
}

std::string ServiceManager::RunDir() {
    const char* dir = std::getenv("VELUNDER_RUN_DIR");
    // An empty variable counts as unset.
    return (dir && *dir) ? dir : "/run/velunder";
}

}  // namespace platform

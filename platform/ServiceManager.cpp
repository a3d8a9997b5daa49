#include "platform/ServiceManager.h"

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

ServiceManager* g_installed = nullptr;

}  // namespace

ServiceManager& ServiceManager::Get() {
    static SystemServiceManager system;
    return g_installed ? *g_installed : system;
}

void ServiceManager::Install(ServiceManager* manager) { g_installed = manager; }

std::string ServiceManager::UnitBaseName(const std::string& serviceName) {
    std::string base;
    for (unsigned char c : serviceName) {
        base += (c == ' ') ? '-' : static_cast<char>(std::tolower(c));
    }
    return base;
}

std::string ServiceManager::RunDir() {
    const char* dir = std::getenv("VELUNDER_RUN_DIR");
    return (dir && *dir) ? dir : "/run/velunder";
}

bool FakeServiceManager::IsRunning(const std::string& serviceName) {
    asked.push_back(serviceName);
    return running;
}

}  // namespace platform

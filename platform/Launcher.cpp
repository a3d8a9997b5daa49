#include "platform/Launcher.h"

#include <atomic>

#include "platform/linux/SystemLauncher.h"

namespace platform {

namespace {
std::atomic<Launcher*> g_installed{nullptr};
}  // namespace

Launcher& Launcher::Get() {
    if (Launcher* installed = g_installed.load()) return *installed;
    static SystemLauncher system;
    return system;
}

void Launcher::Install(Launcher* launcher) { g_installed.store(launcher); }

LaunchResult RecordingLauncher::Spawn(const LaunchRequest& request) {
    spawned.push_back(request);
    return {succeed, -1};
}

LaunchResult RecordingLauncher::Open(const std::string& documentOrUrl) {
    opened.push_back(documentOrUrl);
    return {succeed, -1};
}

}  // namespace platform

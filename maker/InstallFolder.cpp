#include "maker/InstallFolder.h"

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/WinPath.h"

std::optional<std::string> InstallFolder() {
    char installPath[260] = {};
    CRegistryKey productKey(settings::kProductKey, HKEY_LOCAL_MACHINE, false);
    if (!productKey.ReadString260(settings::kInstallPath, installPath)) return std::nullopt;
    installPath[sizeof(installPath) - 1] = '\0';
    if (installPath[0] == '\0') return std::nullopt;
    return platform::WinPath::ToNative(installPath);
}

/*
 * Reads the recorded installation path and passes it on only if it converts to a native folder
 * that meets the ownership check. Both public readers go through InstallPathText, so neither can
 * skip that check.
 */
#include "maker/InstallFolder.h"

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/WinPath.h"
#include "platform/linux/SafePath.h"

namespace {

std::optional<std::string> InstallPathAsWritten() {
    char installPath[260] = {};
    CRegistryKey productKey(settings::kProductKey, HKEY_LOCAL_MACHINE, false);
    if (!productKey.ReadString260(settings::kInstallPath, installPath)) return std::nullopt;
    // Ends the text inside the buffer whatever was read, since the std::string below is built up
    // to the first NUL.
    installPath[sizeof(installPath) - 1] = '\0';
    if (installPath[0] == '\0') return std::nullopt;
    return std::string(installPath);
}

}  // namespace

std::optional<std::string> InstallPathText() {
    // Read once: the value checked is the value used, whatever the store says a moment later.
    std::optional<std::string> text = InstallPathAsWritten();
    if (!text) return std::nullopt;
    const std::optional<std::string> folder = platform::WinPath::ToNative(*text);
    if (!folder || !IsTrustedProgramFolder(*folder)) return std::nullopt;
    return text;
}

std::optional<std::string> InstallFolder() {
    const std::optional<std::string> text = InstallPathText();
    // Converts the text that was just checked, without reading the registry again.
    return text ? platform::WinPath::ToNative(*text) : std::nullopt;
}

bool IsTrustedProgramFolder(const std::string& folder) {
    return platform::safepath::IsTrustedFolder(folder, platform::safepath::Owners::RootOrSelf);
}

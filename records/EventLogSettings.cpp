#include "records/EventLogSettings.h"

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "platform/WinPath.h"

namespace {

using platform::RegResult;
using platform::RegValue;

// ImagePath may name the file the Windows way ("C:\\...") or as a native absolute path.
std::optional<std::string> NativePath(RegValue stored) {
    char buffer[260] = {};
    std::uint32_t size = sizeof(buffer);
    if (!CRegistryKey::StringFromValue(std::move(stored), buffer, &size)) return std::nullopt;
    if (buffer[0] == '\0') return std::nullopt;
    return platform::WinPath::ToNative(buffer);
}

// Reads ImagePath and, with maxSize, MaxSize in one transaction; waits only a moment for a store
// another program holds, as a key opened for one operation does. False when the store could not
// be read (*maxSizeFound tells whether MaxSize was there).
bool ReadValues(const std::string& keyPath, RegValue* imagePath, RegValue* maxSize,
                bool* maxSizeFound) {
    platform::RegistryStore store(platform::RegHive::LocalMachine);
    bool pathFound = false;
    const RegResult run = store.Read(
        [&](platform::RegTransaction& t) {
            pathFound = t.GetValue(keyPath, settings::kImagePath, imagePath) == RegResult::Ok;
            if (pathFound && maxSize) {
                *maxSizeFound = t.GetValue(keyPath, settings::kMaxSize, maxSize) == RegResult::Ok;
            }
            return true;
        },
        platform::RegWait::Brief);
    return run == RegResult::Ok && pathFound;
}

}  // namespace

EventLogSettings EventLogSettings::Read(const std::string& keyPath) {
    EventLogSettings read;
    RegValue imagePath;
    RegValue maxSize;
    bool maxSizeFound = false;
    if (!ReadValues(keyPath, &imagePath, &maxSize, &maxSizeFound)) return read;
    read.path = NativePath(std::move(imagePath));
    if (maxSizeFound) CRegistryKey::DwordFromValue(maxSize, &read.maxSizeKiB);
    return read;
}

std::optional<std::string> EventLogSettings::ReadPath(const std::string& keyPath) {
    RegValue imagePath;
    if (!ReadValues(keyPath, &imagePath, nullptr, nullptr)) return std::nullopt;
    return NativePath(std::move(imagePath));
}

#include "platform/RegistryStoreTrust.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/SafePath.h"

namespace platform {

bool RootMayChangeStoreAt(const std::string& storePath) {
    if (storePath.empty() || storePath.front() != '/') return false;
    std::string folder = storePath.substr(0, storePath.rfind('/'));
    struct stat st {};
    // Folders a write would create below a trusted one are made by root, so trusted as well.
    while (!folder.empty() && lstat(folder.c_str(), &st) != 0 && errno == ENOENT) {
        folder.resize(folder.rfind('/'));
    }
    return safepath::IsTrustedFolder(folder.empty() ? "/" : folder);
}

}  // namespace platform

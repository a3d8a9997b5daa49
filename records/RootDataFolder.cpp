/*
 * Opens the shared data folder and, when asked, makes it inside its checked parent, then opens it
 * again by the same checks.
 */
#include "records/RootDataFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/SysRoot.h"

namespace rootdata {
namespace {

constexpr char kParent[] = "/var/lib";
constexpr char kName[] = "velunder";
constexpr mode_t kFolderMode = 0755;

}  // namespace

std::string FolderPath() { return platform::SysRoot() + kParent + "/" + kName; }

platform::UniqueFd OpenFolder(bool make, platform::safepath::Owners owners) {
    namespace safepath = platform::safepath;
    platform::UniqueFd folder = safepath::OpenTrustedFolder(FolderPath(), owners);
    // Only a missing folder is made; any other failure goes back to the caller.
    if (folder || errno != ENOENT || !make) return folder;
    const platform::UniqueFd parent =
        safepath::OpenTrustedFolder(platform::SysRoot() + kParent, owners);
    if (!parent) return platform::UniqueFd();
    // Stays false when another process made the folder first; the reopening then decides, and that
    // folder's mode is left alone.
    const bool made = mkdirat(parent.Get(), kName, kFolderMode) == 0;
    folder = safepath::OpenTrustedFolder(FolderPath(), owners);
    // The umask must not keep the readers out of a folder made here.
    if (folder && made && fchmod(folder.Get(), kFolderMode) != 0) return platform::UniqueFd();
    return folder;
}

}  // namespace rootdata

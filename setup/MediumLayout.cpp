/*
 * Turns facts about the running system into places and codes for the launcher: a locale name into
 * a language folder, an OS kind into an installer folder, and an errno value into a start result.
 * The language path begins at the current folder, while the installer folder is a bare name that
 * the caller joins to the medium. Only the failed-start mapping looks at the disk.
 */
#include "setup/MediumLayout.h"

#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/WinPath.h"

namespace {

// The shell's codes for a failed start.
constexpr int kOutOfResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kBadFormat = 11;
constexpr int kOtherFailure = 31;

std::string MediumPath(std::initializer_list<const char*> parts) {
    std::string path = ".";
    for (const char* part : parts) path = platform::WinPath::Join(path, part);
    return path;
}

}  // namespace

std::string LanguageFolder(const std::string& crtLocaleName) {
    static const std::map<std::string, const char*> kFolders = {
        {"Japanese_Japan.932", "0011"},  {"French_France.1252", "040c"},
        {"German_Germany.1252", "0007"}, {"Hungarian_Hungary.1250", "000e"},
        {"Polish_Poland.1250", "0015"},  {"Spanish_Spain.1252", "000a"},
        {"Russian_Russia.1251", "0019"}, {"Portuguese_Brazil.1252", "0416"},
        {"Italian_Italy.1252", "0010"},  {"Chinese_China.936", "0804"},
    };
    const auto it = kFolders.find(crtLocaleName);
    // The whole name must match, code page included: "French_Canada.1252" is not in the table and
    // gives "./ovra/setupdir/0009".
    return MediumPath({"ovra", "setupdir", it == kFolders.end() ? "0009" : it->second});
}

std::optional<std::string> InstallerFolder(OsKind osKind) {
    switch (osKind) {
        case OsKind::VistaOrLater:
            return "ovra";
        case OsKind::Win2000:
        case OsKind::WinXp:
        case OsKind::Server2003:
            return "ovra2k";
        case OsKind::Win98:
        case OsKind::WinMe:
            return "ovra9x";
        default:
            return std::nullopt;
    }
}

int FailedStartResult(int spawnError, const std::string& installerPath) {
    switch (spawnError) {
        case ENOMEM:
        case EAGAIN:
            return kOutOfResources;
        case ENOENT: {
            std::error_code ec;
            const auto folder = std::filesystem::path(installerPath).parent_path();
            // ENOENT alone does not tell a missing file from a missing folder, so the parent
            // decides: for "/m/ovra/Setup.exe" the result is 2 when "/m/ovra" is a directory and 3
            // when it is not. A check that itself fails counts as path not found, without
            // throwing.
            return std::filesystem::is_directory(folder, ec) ? kFileNotFound : kPathNotFound;
        }
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case ENOEXEC:
            return kBadFormat;
        case EACCES:
        case EPERM:
            return kAccessDenied;
        default:
            // The highest code given here, so that a failure stays below the 32 from which
            // RunLauncher counts a start as made.
            return kOtherFailure;
    }
}

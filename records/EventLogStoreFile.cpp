#include "records/EventLogStoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux/SafePath.h"
#include "records/RootDataFolder.h"

namespace eventlogfile {
namespace {

using platform::UniqueFd;
namespace safepath = platform::safepath;

constexpr char kLogName[] = "eventlog.dat";
// Every user reads the log; only its writer changes it.
constexpr mode_t kLogMode = 0644;
constexpr mode_t kFolderMode = 0755;

struct Place {
    std::string folder;
    std::string name;
};

Place PlaceOf(const std::string& path) {
    const std::filesystem::path p(path);
    return {p.parent_path().string(), p.filename().string()};
}

// A user's log may lie wherever the user chose, through links of the user's own; only the file's
// name itself is never followed.
UniqueFd OpenUserFolder(const std::string& path, bool make) {
    if (make) mkdir(path.c_str(), kFolderMode);
    return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A writer may find its log marked read-only, and makes it writable again for its owner.
bool MakeWritable(int file) {
    struct stat st {};
    if (fstat(file, &st) != 0) return false;
    return (st.st_mode & S_IWUSR) != 0 || fchmod(file, (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool RemoveIn(int folder, const std::string& name) {
    const UniqueFd file = safepath::OpenFileIn(folder, name, O_RDONLY);
    return file && safepath::UnlinkIfSame(folder, name, file.Get());
}

}  // namespace

std::string RootLogPath() { return rootdata::FolderPath() + "/" + kLogName; }

UniqueFd OpenRootLog() {
    const UniqueFd folder = rootdata::OpenFolder(true);
    if (!folder) return UniqueFd();
    // Whatever an earlier layout left (the administrators' group, 0664), root's log ends
    // root:root 0644.
    UniqueFd file =
        safepath::OpenFileIn(folder.Get(), kLogName, O_RDWR | O_CREAT | O_DSYNC, kLogMode);
    if (file && fchown(file.Get(), 0, 0) != 0) return UniqueFd();
    return file;
}

UniqueFd OpenUserLog(const std::string& path) {
    const Place place = PlaceOf(path);
    const UniqueFd folder = OpenUserFolder(place.folder, true);
    if (!folder) return UniqueFd();
    UniqueFd file = safepath::OpenFileIn(folder.Get(), place.name, O_RDWR | O_DSYNC);
    if (!file && errno == ENOENT) {
        return safepath::OpenFileIn(folder.Get(), place.name, O_RDWR | O_CREAT | O_DSYNC, kLogMode);
    }
    if (!file && errno == EACCES) {
        const UniqueFd readOnly = safepath::OpenFileIn(folder.Get(), place.name, O_RDONLY);
        if (!readOnly || !MakeWritable(readOnly.Get())) return UniqueFd();
        return safepath::OpenFileIn(folder.Get(), place.name, O_RDWR | O_DSYNC);
    }
    if (file) MakeWritable(file.Get());
    return file;
}

bool RemoveRootLog() {
    const UniqueFd folder = rootdata::OpenFolder(false);
    return folder && RemoveIn(folder.Get(), kLogName);
}

bool RemoveUserLog(const std::string& path) {
    const Place place = PlaceOf(path);
    const UniqueFd folder = OpenUserFolder(place.folder, false);
    return folder && RemoveIn(folder.Get(), place.name);
}

}  // namespace eventlogfile

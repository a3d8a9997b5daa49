/*
 * Takes an exclusive lock on a pid file and writes the process id into it. The folder is made if
 * needed, opened and checked first, and the file is then opened relative to that descriptor. The
 * returned object owns the locked descriptor, so it has to live as long as the lock is wanted.
 */
#include "service/PidFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/SafePath.h"

namespace service {

namespace {

constexpr mode_t kRunFolderMode = 0755;  // every user may see that the service runs
constexpr mode_t kPidFileMode = 0644;

}  // namespace

std::optional<PidFile> PidFile::Take(const std::string& folder, const std::string& name,
                                     std::string* why) {
    using namespace platform::safepath;
    // Without tmpfiles.d (started by hand) the folder may not exist yet.
    if (mkdir(folder.c_str(), kRunFolderMode) != 0 && errno != EEXIST) {
        *why = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const platform::UniqueFd dir = OpenTrustedFolder(folder, Owners::RootOrSelf);
    if (!dir) {
        *why = folder + " is not a folder only root may change: " + std::strerror(errno);
        return std::nullopt;
    }
    // Opened without O_TRUNC: the file may belong to a running copy, whose id must stay readable.
    // It is emptied only once the lock is held.
    platform::UniqueFd fd = OpenFileIn(dir.Get(), name, O_RDWR | O_CREAT, kPidFileMode);
    if (!fd) {
        *why = folder + "/" + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        *why = errno == EWOULDBLOCK ? "another copy of the service runs"
                                    : folder + "/" + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptying first keeps digits of a longer old id from remaining after a shorter new one.
    if (ftruncate(fd.Get(), 0) != 0 || pwrite(fd.Get(), pid.data(), pid.size(), 0) < 0) {
        *why = folder + "/" + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return PidFile(std::move(fd));
}

}  // namespace service

/*
 * Opens a folder once through the trusted-path helpers and then does all reading and replacing
 * relative to that descriptor, so a later change to the path cannot redirect the work. A failed
 * open leaves the object without a descriptor, which callers check first. Replacement goes through
 * a hidden temporary file beside the target.
 */
#include "service/ConfigFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "devgate/NutTargetTrust.h"
#include "platform/linux/SafePath.h"

namespace service {

namespace {

constexpr std::size_t kMaxConfigSize = 1 << 20;

// write may take only part of the text, so the loop goes on from done; EINTR is retried.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ConfigFolder::ConfigFolder(const std::string& path, bool create) : m_path(path) {
    m_fd = platform::safepath::OpenTrustedFolder(path);
    // Only a missing folder is made; one refused for another reason stays closed.
    if (m_fd || !create || errno != ENOENT) return;
    const auto slash = path.find_last_of('/');
    const platform::UniqueFd parent = platform::safepath::OpenTrustedFolder(path.substr(0, slash));
    if (!parent) return;
    const std::string name = path.substr(slash + 1);
    // EEXIST means somebody made it meanwhile; the trusted open below still judges it.
    if (mkdirat(parent.Get(), name.c_str(), 0755) != 0 && errno != EEXIST) return;
    m_fd = platform::safepath::OpenTrustedFolder(path);
}

std::optional<std::string> ConfigFolder::Read(const std::string& name) const {
    const platform::UniqueFd fd = platform::safepath::OpenFileIn(m_fd.Get(), name, O_RDONLY);
    if (!fd) return std::nullopt;
    return devgate::ReadSmallFile(fd.Get(), kMaxConfigSize);
}

bool ConfigFolder::Replace(const std::string& name, const std::string& text, gid_t group,
                           mode_t mode) const {
    const std::string fresh = "." + name + ".velunder-new";
    // Left by an interrupted run; only root can have made it in this folder.
    unlinkat(m_fd.Get(), fresh.c_str(), 0);
    // Mode 0640 starts as 0600, so the group gains access only after fchown has set the right one.
    const platform::UniqueFd fd = platform::safepath::OpenFileIn(
        m_fd.Get(), fresh, O_WRONLY | O_CREAT | O_EXCL, mode & ~static_cast<mode_t>(0077));
    if (!fd) return false;
    // fsync comes before the rename, so that the name never leads to contents not yet on disk.
    const bool written = fchown(fd.Get(), 0, group) == 0 && fchmod(fd.Get(), mode) == 0 &&
                         WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0;
    if (!written || renameat(m_fd.Get(), fresh.c_str(), m_fd.Get(), name.c_str()) != 0) {
        unlinkat(m_fd.Get(), fresh.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace service

#include "platform/linux/SafePath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform::safepath {
namespace {

bool OwnerAllowed(uid_t owner, Owners owners) {
    return owner == 0 || (owners == Owners::RootOrSelf && owner == geteuid());
}

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A folder passed through on the way: others may write a sticky folder, since they can neither
// rename nor remove the owner-checked entry we go on to.
bool PassableFolder(int fd, Owners owners) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    // A root-owned folder of mode 01777, as /tmp usually is, passes here through its sticky bit
    // but fails in TrustedFolder.
    if (!OwnerAllowed(st.st_uid, owners) || (WritableByOthers(st) && !(st.st_mode & S_ISVTX))) {
        errno = EPERM;
        return false;
    }
    return true;
}

// The sticky exception ends here: in the final folder others could still create entries of their
// own.
bool TrustedFolder(int fd, Owners owners) {
    struct stat st {};
    if (!PassableFolder(fd, owners) || fstat(fd, &st) != 0) return false;
    if (WritableByOthers(st)) {
        errno = EPERM;
        return false;
    }
    return true;
}

// A slash or ".." would let openat leave the folder it was given.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

UniqueFd OpenTrustedFolder(const std::string& path, Owners owners) {
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return UniqueFd();
    }
    UniqueFd folder(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder || !PassableFolder(folder.Get(), owners)) return UniqueFd();
    // Split by hand rather than through a string stream: this runs at every poll, and streams
    // would bring the library's locale machinery into the window for nothing else.
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // Going up would leave the checked chain.
            errno = EINVAL;
            return UniqueFd();
        }
        UniqueFd next(
            openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next || !PassableFolder(next.Get(), owners)) return UniqueFd();
        folder = std::move(next);
    }
    if (!TrustedFolder(folder.Get(), owners)) return UniqueFd();
    return folder;
}

bool IsTrustedFolder(const std::string& path, Owners owners) {
    return OpenTrustedFolder(path, owners).IsOpen();
}

UniqueFd OpenFileIn(int folder, const std::string& name, int flags, mode_t mode) {
    if (!PlainName(name)) {
        errno = EINVAL;
        return UniqueFd();
    }
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO before the file type can
    // be checked.
    UniqueFd file(
        openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode));
    if (!file) return file;
    struct stat st {};
    if (fstat(file.Get(), &st) != 0) return UniqueFd();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return UniqueFd();
    }
    // Back to blocking reads and writes, now that no FIFO can be behind the descriptor.
    if ((flags & O_NONBLOCK) == 0) {
        fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    }
    // The umask may have cut the mode, e.g. 0644 to 0600 under 077. A file that already existed
    // gets the given mode too when O_CREAT is passed.
    if ((flags & O_CREAT) != 0 && (st.st_mode & 07777) != mode && fchmod(file.Get(), mode) != 0) {
        return UniqueFd();
    }
    return file;
}

// "/etc/a.conf" opens "/etc" and then "a.conf"; for "/a.conf" the folder is "/" itself. A path
// ending in a slash leaves an empty name, which OpenFileIn refuses.
UniqueFd OpenTrustedFile(const std::string& path, int flags, mode_t mode, Owners owners) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        errno = EINVAL;
        return UniqueFd();
    }
    const UniqueFd folder = OpenTrustedFolder(slash == 0 ? "/" : path.substr(0, slash), owners);
    if (!folder) return UniqueFd();
    return OpenFileIn(folder.Get(), path.substr(slash + 1), flags, mode);
}

bool IsTrustedFile(int fd, Owners owners) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OwnerAllowed(st.st_uid, owners) &&
           !WritableByOthers(st);
}

bool UnlinkIfSame(int folder, const std::string& name, int expected) {
    struct stat want {};
    struct stat there {};
    if (!PlainName(name) || fstat(expected, &want) != 0 ||
        fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    // While expected is open its inode number cannot pass to another file, so equal device and
    // inode mean the same file.
    if (want.st_dev != there.st_dev || want.st_ino != there.st_ino) {
        errno = ESTALE;
        return false;
    }
    return unlinkat(folder, name.c_str(), 0) == 0;
}

}  // namespace platform::safepath

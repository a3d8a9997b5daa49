#include "platform/linux/SwapFile.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/SafePath.h"

namespace platform::swapfile {
namespace {

std::uint64_t PageSize() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

// The first page as mkswap writes it: version 1, the last usable page, no bad pages, a random
// UUID, and the signature in the page's last ten bytes.
std::vector<unsigned char> SwapHeader(std::uint64_t pages) {
    std::vector<unsigned char> page(PageSize(), 0);
    constexpr std::size_t kInfoOffset = 1024;  // after the boot block the kernel leaves alone
    const std::uint32_t info[3] = {1, static_cast<std::uint32_t>(pages - 1), 0};
    std::memcpy(page.data() + kInfoOffset, info, sizeof info);
    std::array<unsigned char, 16> uuid{};
    if (getrandom(uuid.data(), uuid.size(), 0) == static_cast<ssize_t>(uuid.size())) {
        uuid[6] = (uuid[6] & 0x0F) | 0x40;  // version 4
        uuid[8] = (uuid[8] & 0x3F) | 0x80;  // RFC 4122 variant
        std::memcpy(page.data() + kInfoOffset + sizeof info, uuid.data(), uuid.size());
    }
    static constexpr char kSignature[] = "SWAPSPACE2";
    std::memcpy(page.data() + page.size() - 10, kSignature, 10);
    return page;
}

bool AllocateWhole(int fd, std::uint64_t bytes) {
    if (fallocate(fd, 0, 0, static_cast<off_t>(bytes)) == 0) return true;
    if (errno != EOPNOTSUPP) return false;
    // File systems without fallocate get real zeros, which have no holes either.
    const std::vector<char> zeros(1 << 20, 0);
    for (std::uint64_t done = 0; done < bytes;) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), bytes - done));
        const ssize_t written = pwrite(fd, zeros.data(), chunk, static_cast<off_t>(done));
        if (written <= 0) return false;
        done += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool Finish(int fd, std::uint64_t pages) {
    const auto header = SwapHeader(pages);
    // Root's own file whoever runs the tool: a swap file others could read would hand them
    // every process's memory.
    return AllocateWhole(fd, pages * PageSize()) &&
           pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
           fchown(fd, 0, 0) == 0 && fchmod(fd, 0600) == 0 && fsync(fd) == 0;
}

std::optional<std::uint64_t> FromExtentMap(int fd) {
    // The request, with room for the one extent asked for behind it.
    alignas(fiemap) unsigned char buffer[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
    auto* map = reinterpret_cast<fiemap*>(buffer);
    map->fm_start = 0;
    map->fm_length = PageSize();
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 1;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents < 1) return std::nullopt;
    const fiemap_extent& first = map->fm_extents[0];
    // Only a plain extent on the device itself can be read back by the kernel at resume.
    constexpr std::uint32_t kNotPlain = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC |
                                        FIEMAP_EXTENT_ENCODED | FIEMAP_EXTENT_DATA_INLINE |
                                        FIEMAP_EXTENT_DATA_TAIL | FIEMAP_EXTENT_NOT_ALIGNED;
    if (first.fe_logical != 0 || (first.fe_flags & kNotPlain) != 0 ||
        first.fe_physical % PageSize() != 0) {
        return std::nullopt;
    }
    return first.fe_physical / PageSize();
}

std::optional<std::uint64_t> FromBlockMap(int fd) {
    int block = 0;
    int blockSize = 0;
    if (ioctl(fd, FIBMAP, &block) != 0 || block <= 0 || ioctl(fd, FIGETBSZ, &blockSize) != 0 ||
        blockSize <= 0) {
        return std::nullopt;
    }
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(block) * static_cast<std::uint64_t>(blockSize);
    if (bytes % PageSize() != 0) return std::nullopt;
    return bytes / PageSize();
}

bool IsRootOnlyFolder(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077) == 0;
}

}  // namespace

UniqueFd OpenFolder(const std::string& path, bool create) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return UniqueFd();
    // The running user stands in for root where tests keep a fake system root of their own; the
    // set-user-id program runs wholly as root, so there it means root alone.
    constexpr auto kOwners = safepath::Owners::RootOrSelf;
    const UniqueFd parent = safepath::OpenTrustedFolder(path.substr(0, slash), kOwners);
    if (!parent) return UniqueFd();
    const std::string name = path.substr(slash + 1);
    if (create && mkdirat(parent.Get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        return UniqueFd();
    }
    UniqueFd folder = safepath::OpenTrustedFolder(path, kOwners);
    if (!folder || !IsRootOnlyFolder(folder.Get())) return UniqueFd();
    return folder;
}

UniqueFd LockFolder(int folder) {
    UniqueFd lock(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (lock && flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) return UniqueFd();
    }
    return lock;
}

UniqueFd Create(int folder, const std::string& name, std::uint64_t bytes) {
    const std::uint64_t pages = (bytes + PageSize() - 1) / PageSize();
    if (pages < 2) return UniqueFd();
    UniqueFd file = safepath::OpenFileIn(folder, name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (!file) return file;
    if (!Finish(file.Get(), pages)) {
        safepath::UnlinkIfSame(folder, name, file.Get());
        return UniqueFd();
    }
    return file;
}

UniqueFd OpenOwn(int folder, const std::string& name) {
    UniqueFd file = safepath::OpenFileIn(folder, name, O_RDONLY);
    struct stat st {};
    if (!file || fstat(file.Get(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 07777) != 0600 ||
        st.st_nlink != 1) {
        return UniqueFd();
    }
    return file;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool NameIsFile(int folder, const std::string& name, int fd) {
    struct stat there {};
    struct stat own {};
    return fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &own) == 0 && there.st_dev == own.st_dev && there.st_ino == own.st_ino;
}

std::optional<std::uint64_t> FirstPhysicalPage(int fd) {
    auto page = FromExtentMap(fd);
    if (!page) page = FromBlockMap(fd);
    return page;
}

std::optional<std::uint64_t> Size(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace platform::swapfile

/*
 * Reads and changes one device file on disk. Probe looks only at the file's metadata, Load reads
 * and parses its content, and Update runs a whole read, change and replace cycle under an
 * exclusive lock. Each reports a signature made from stat data, which can be compared with that of
 * a later Probe to see whether the file must be read again. Update builds on the other two: Load
 * for the content to change, Probe for the signature of the file it leaves behind.
 */
#include "devgate/DeviceFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/linux/SafePath.h"

namespace devgate {

namespace {

// Far above any real device file; a bigger one is not ours to read.
constexpr off_t kMaxFileSize = 1 << 20;

FileSignature SignatureOf(const struct stat& st) {
    const auto ns = [](const timespec& t) {
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return {st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

// Owns one descriptor and closes it at the end of the scope, which for the lock file also ends the
// lock. A negative number from a failed open is kept for the caller to check and is not closed.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// One write may take only part of the text, so the loop goes on from what is done. A result of 0
// counts as failure, or the loop could spin without progress.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads errno, so it must run before any other call that may change it.
std::string Failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes text beside path and renames it over path, keeping the mode of the file it replaces.
bool Replace(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
    std::string temp = path + ".XXXXXX";
    // The temporary file lies in the same folder because rename works only within one file system.
    // mkostemp puts the real name into temp and creates the file with mode 0600, hence the fchmod
    // below.
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        *error = Failure("cannot write beside", path);
        return false;
    }
    // The chain stops at the first failure, so rename runs only once content and mode are complete
    // and synced: a reader finds either the old file or the whole new one.
    const bool written = WriteAll(fd.Get(), text) && fchmod(fd.Get(), mode) == 0 &&
                         fsync(fd.Get()) == 0 && rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        *error = Failure("cannot write", path);
        unlink(temp.c_str());
    }
    return written;
}

}  // namespace

FileStatus DeviceFileStore::Probe(FileSignature* signature) const {
    struct stat st;
    // lstat does not follow a link, so a link ends as Unreadable here just as O_NOFOLLOW makes it
    // in Load.
    if (lstat(m_path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable;
    }
    *signature = SignatureOf(st);
    return S_ISREG(st.st_mode) ? FileStatus::Ok : FileStatus::Unreadable;
}

FileStatus DeviceFileStore::Load(DeviceFile* file, FileSignature* signature) const {
    // The machine-wide file lies in a folder its writers may change while the service reads it
    // as root: a link there is no device file, and a FIFO or device must not hold the reader.
    Fd fd(open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable;
    }
    struct stat st;
    // Asks the open descriptor, not the path, so the checks and the signature concern the very
    // file that is read.
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        return FileStatus::Unreadable;
    }
    std::string text;
    char buffer[8192];
    while (true) {
        const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileStatus::Unreadable;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow after fstat, so the limit is checked again on what was really read.
        if (text.size() > static_cast<std::size_t>(kMaxFileSize)) return FileStatus::Unreadable;
    }
    *file = DeviceFile::Parse(text);
    *signature = SignatureOf(st);
    return FileStatus::Ok;
}

FileStatus DeviceFileStore::Update(const DeviceFile* whenMissing,
                                   const std::function<void(DeviceFile&)>& change,
                                   DeviceFile* result, FileSignature* signature,
                                   std::string* error) const {
    std::error_code ignored;
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(m_path).parent_path(), ignored);
    if (whenMissing) std::filesystem::create_directories(folder, ignored);
    // Root only reads a file in a folder that others may change (the machine-wide file): its
    // temporary file and rename there could be turned against a file of root's choosing.
    if (geteuid() == 0 && std::filesystem::is_directory(folder, ignored) &&
        !platform::safepath::IsTrustedFolder(folder.string())) {
        *error = "as root, not changing " + m_path + ": others may change its folder";
        return FileStatus::Unreadable;
    }
    // The lock has a file of its own: Replace gives the device file a new inode, and a lock on the
    // old one would no longer hold off the next writer.
    const std::string lockPath = m_path + ".lock";
    Fd lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0 && errno == ENOENT && !whenMissing) {
        *error = "no device file " + m_path;
        return FileStatus::Missing;
    }
    if (lock.Get() < 0) {
        *error = Failure("cannot lock", lockPath);
        return FileStatus::Unreadable;
    }
    while (flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            *error = Failure("cannot lock", lockPath);
            return FileStatus::Unreadable;
        }
    }

    // Loaded only once the lock is held, so that change starts from what the previous writer left.
    DeviceFile file;
    FileSignature before;
    const FileStatus status = Load(&file, &before);
    if (status == FileStatus::Unreadable || (status == FileStatus::Missing && !whenMissing)) {
        *error = status == FileStatus::Missing ? "no device file " + m_path
                                               : Failure("cannot read", m_path);
        return status;
    }
    const bool existed = status == FileStatus::Ok;
    mode_t mode = 0644;
    // The mask keeps the permission bits and drops the file type; a new file gets 0644.
    if (struct stat st; existed && stat(m_path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    if (!existed) file = *whenMissing;

    const std::string oldText = existed ? file.Text() : std::string();
    change(file);
    if (!existed || file.Text() != oldText) {
        if (!Replace(m_path, file.Text(), mode, error)) {
            return FileStatus::Unreadable;
        }
    }
    *result = file;
    // The lock is still held here, so no writer that takes it can come between the rename and this
    // signature.
    return Probe(signature) == FileStatus::Ok ? FileStatus::Ok : FileStatus::Unreadable;
}

}  // namespace devgate

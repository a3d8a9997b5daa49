#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ServiceManager.h"
#include "platform/UniqueFd.h"
#include "platform/linux/SafePath.h"

namespace platform {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// File names stay within this length whatever the mutex is called.
constexpr std::size_t kMaxEncodedName = 200;
// A marker byte at offset 0 of the lock file is 1 while a holder owns the mutex.
constexpr char kHeld = 1;
constexpr char kFree = 0;
// A machine-wide lock file: root's, and readable by everyone, since flock needs no more.
constexpr mode_t kMachineLockMode = 0644;

// A blocking flock that a signal does not cut short.
bool FlockWaiting(int fd, int operation) {
    while (flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

std::string Alphanumeric(std::string text) {
    std::erase_if(text, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return text;
}

// The logon session: logind's id when the session manager set it, else the kernel's audit
// session, which logins set too; every process of one logon shares it.
std::string SessionId() {
    if (const char* id = std::getenv("XDG_SESSION_ID")) {
        if (std::string clean = Alphanumeric(id); !clean.empty()) return clean;
    }
    std::ifstream audit("/proc/self/sessionid");
    std::string id;
    if (audit >> id && id != "4294967295") return Alphanumeric(id);
    return "0";
}

// The folder must be ours alone: another user must not be able to plant or hold our locks.
bool PrepareLockDir(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st;
    // Made once per session, looked at by every lock: the look comes first.
    if (lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT || (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)) return false;
        if (lstat(dir.c_str(), &st) != 0) return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// Removes prefix (given in lower case, matched in any case) from name; true when it was there.
bool StripPrefix(std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        })) {
        return false;
    }
    name.erase(0, prefix.size());
    return true;
}

// A bare name -> a file name for it; "" when the name cannot be used.
std::string FileNameFor(const std::string& bare) {
    std::string encoded;
    for (unsigned char c : bare) {
        if (std::isalnum(c) || c == '_' || c == '-') {
            encoded.push_back(static_cast<char>(c));
        } else {
            static const char* kHex = "0123456789ABCDEF";
            encoded += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return encoded.size() <= kMaxEncodedName ? encoded : std::string();
}

// What every NamedMutex of one name in this process shares: the lock file (flock belongs to an
// open file, so one descriptor serves the whole process) and a mutex that orders this
// process's threads in front of it.
struct ProcessLock {
    ProcessLock(UniqueFd descriptor, bool marking) : fd(std::move(descriptor)), marks(marking) {}
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    const UniqueFd fd;
    // Whether holders keep the marker byte: only where the lock file is open for writing.
    const bool marks;
    std::recursive_timed_mutex threads;
    std::atomic<std::thread::id> owner{};
    int depth = 0;  // holds of the owning thread; touched only by it
};

// The process's lock for path, opened by open() when nobody in this process has it yet.
std::shared_ptr<ProcessLock> ProcessLockFor(const std::string& path, bool marks,
                                            const std::function<UniqueFd()>& open) {
    static std::mutex tableMutex;
    static std::map<std::string, std::weak_ptr<ProcessLock>> table;
    std::lock_guard<std::mutex> guard(tableMutex);
    std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = table.find(path); it != table.end()) return it->second.lock();
    UniqueFd fd = open();
    if (!fd) return nullptr;
    auto lock = std::make_shared<ProcessLock>(std::move(fd), marks);
    table[path] = lock;
    return lock;
}

// The machine-wide lock file in the run folder, as the package makes it: root's and read-only
// for everyone. Folder and file must be root's alone (or the user's own, which the user may
// trust, e.g. a developer's run folder), so that nobody else can put anything there for this
// process to open. Root makes the file where the package has not (a service started by hand).
// errno ENOENT when the folder or the file is not there.
UniqueFd OpenMachineLockFile(const std::string& runDir, const std::string& fileName) {
    using safepath::Owners;
    const UniqueFd folder = safepath::OpenTrustedFolder(runDir, Owners::RootOrSelf);
    if (!folder) return UniqueFd();
    UniqueFd file = safepath::OpenFileIn(folder.Get(), fileName, O_RDONLY);
    if (!file && errno == ENOENT && geteuid() == 0) {
        file = safepath::OpenFileIn(folder.Get(), fileName, O_RDONLY | O_CREAT | O_EXCL,
                                    kMachineLockMode);
        if (!file && errno == EEXIST) {
            file = safepath::OpenFileIn(folder.Get(), fileName, O_RDONLY);
        } else if (!file) {
            errno = ENOENT;  // still missing: not made where root may not write (a sandbox)
        }
    }
    if (file && !safepath::IsTrustedFile(file.Get(), Owners::RootOrSelf)) {
        errno = EPERM;
        return UniqueFd();
    }
    return file;
}

// What a path names at one moment: enough to tell later that it still names the very same folder
// or file, with the same owner and mode.
struct PlaceStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t mode = 0;
    bool operator==(const PlaceStamp&) const = default;
};

PlaceStamp StampOfPlace(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_uid, st.st_mode};
}

bool Names(const PlaceStamp& place, int fd) {
    struct stat st {};
    return place.exists && fstat(fd, &st) == 0 && st.st_dev == place.device &&
           st.st_ino == place.inode;
}

// The machine-wide lock as this process last found it, so that an operation need not walk and
// check the whole path again each time: the run folder and the lock file are looked at, and while
// both are the very same, with the same owner and mode, the earlier answer stands. Whatever is
// replaced on the way gives another folder or file there; the folders above may be changed only
// by root or this user, which the full check let through.
struct KnownMachineLock {
    std::string path;  // the lock file's; "" when nothing is known
    PlaceStamp folder;
    PlaceStamp file;
    std::shared_ptr<ProcessLock> lock;  // null: not there, the session's lock serves
};

// The process's machine-wide lock at runDir/fileName; null with *missing when the folder or the
// file is not there, null alone when what is there cannot be trusted.
std::shared_ptr<ProcessLock> MachineLockFor(const std::string& runDir, const std::string& fileName,
                                            bool* missing) {
    static std::mutex knownMutex;
    static KnownMachineLock known;
    std::lock_guard<std::mutex> guard(knownMutex);
    const std::string path = runDir + "/" + fileName;
    // Looked at before the full check, so that a change after these looks shows at the next one.
    const PlaceStamp folder = StampOfPlace(runDir);
    const PlaceStamp file = folder.exists ? StampOfPlace(path) : PlaceStamp{};
    // While an object of this process holds the lock it is shared as it is, as any lock file
    // in use is.
    const bool inUse = known.lock && known.lock.use_count() > 1;
    if (known.path == path && (inUse || (known.folder == folder && known.file == file))) {
        *missing = !known.lock;
        return known.lock;
    }
    known = {};
    UniqueFd fd = OpenMachineLockFile(runDir, fileName);
    *missing = !fd && errno == ENOENT;
    // Root makes a missing file where the folder is there: that is tried again every time.
    const bool rootMayMake = !fd && folder.exists && geteuid() == 0;
    if (fd ? Names(file, fd.Get()) : *missing && !rootMayMake) {
        known = {path, folder, file, nullptr};
    }
    if (!fd) return nullptr;
    auto lock = std::make_shared<ProcessLock>(std::move(fd), false);
    if (!known.path.empty()) known.lock = lock;
    return lock;
}

// Takes the file lock, polling until the deadline; no deadline waits for good.
WaitResult LockFile(int fd, std::optional<SteadyTime> deadline) {
    for (;;) {
        if (flock(fd, deadline ? LOCK_EX | LOCK_NB : LOCK_EX) == 0) return WaitResult::Acquired;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return WaitResult::Failed;
        const auto now = std::chrono::steady_clock::now();
        if (now >= *deadline) return WaitResult::TimedOut;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(1), *deadline - now));
    }
}

}  // namespace

class NamedMutex::Impl {
public:
    std::shared_ptr<ProcessLock> lock;
    int usersFd = -1;  // held with a shared flock while this object exists
    bool existed = false;
    int holds = 0;
};

std::string NamedMutex::SessionLockDir() {
    if (const char* dir = std::getenv("VELUNDER_LOCK_DIR"); dir && *dir) return dir;
    const std::string leaf = "velunder-" + SessionId();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        return std::string(runtime) + "/" + leaf;
    }
    return "/tmp/velunder-" + std::to_string(geteuid()) + "-" + SessionId();
}

NamedMutex::NamedMutex(const std::string& name, const std::string& lockDir)
    : m_impl(std::make_unique<Impl>()) {
    std::string bare = name;
    if (StripPrefix(bare, "global\\")) {
        const std::string fileName = FileNameFor(bare);
        if (fileName.empty()) return;
        bool missing = false;
        m_impl->lock = MachineLockFor(ServiceManager::RunDir(), fileName + ".lock", &missing);
        // The file belongs to the installation, whoever has it open.
        m_impl->existed = m_impl->lock != nullptr;
        // Outside an installation the session's lock serves, as for a "Local\\" name; a lock
        // file that others could have put there or changed serves nobody.
        if (!missing) return;
    } else {
        StripPrefix(bare, "local\\");
    }
    OpenInSession(lockDir.empty() ? SessionLockDir() : lockDir, FileNameFor(bare));
}

void NamedMutex::OpenInSession(const std::string& dir, const std::string& fileName) {
    if (fileName.empty() || !PrepareLockDir(dir)) return;
    const std::string base = dir + "/" + fileName;

    // Creations of any name in this folder take turns, so that of two objects made at the same
    // moment exactly one finds the name new.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    if (!FlockWaiting(dirFd, LOCK_EX)) {
        close(dirFd);
        return;
    }
    // Every open object holds a shared lock on the users file; an exclusive one is to be had
    // only when no other object anywhere has the name open. Converting it to the shared lock
    // is safe while this folder's creations take turns.
    m_impl->usersFd = OpenLockFile(base + ".users");
    if (m_impl->usersFd >= 0) {
        m_impl->existed = flock(m_impl->usersFd, LOCK_EX | LOCK_NB) != 0;
        if (FlockWaiting(m_impl->usersFd, LOCK_SH)) {
            const std::string path = base + ".lock";
            m_impl->lock = ProcessLockFor(path, true, [&] { return UniqueFd(OpenLockFile(path)); });
        }
    }
    close(dirFd);
}

NamedMutex::~NamedMutex() {
    while (m_impl->holds > 0 && m_impl->lock &&
           m_impl->lock->owner.load() == std::this_thread::get_id()) {
        Release();
    }
    if (m_impl->usersFd >= 0) close(m_impl->usersFd);
}

bool NamedMutex::IsValid() const { return m_impl->lock != nullptr; }

bool NamedMutex::AlreadyExisted() const { return m_impl->existed; }

WaitResult NamedMutex::Wait(std::int64_t timeoutMs) {
    if (!m_impl->lock) return WaitResult::Failed;
    ProcessLock& lock = *m_impl->lock;
    std::optional<SteadyTime> deadline;
    if (timeoutMs >= 0) {
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!lock.threads.try_lock_until(*deadline)) return WaitResult::TimedOut;
    } else {
        lock.threads.lock();
    }
    if (lock.depth > 0) {  // this thread holds it already
        ++lock.depth;
        ++m_impl->holds;
        return WaitResult::Acquired;
    }
    const WaitResult result = LockFile(lock.fd.Get(), deadline);
    if (result != WaitResult::Acquired) {
        lock.threads.unlock();
        return result;
    }
    char marker = kFree;
    const bool abandoned =
        lock.marks && pread(lock.fd.Get(), &marker, 1, 0) == 1 && marker == kHeld;
    // Without the marker a later holder could not tell that this one died; the mutex itself
    // still works, so a failed write is not a failed wait.
    if (lock.marks) (void)!pwrite(lock.fd.Get(), &kHeld, 1, 0);
    lock.depth = 1;
    lock.owner.store(std::this_thread::get_id());
    ++m_impl->holds;
    return abandoned ? WaitResult::Abandoned : WaitResult::Acquired;
}

void NamedMutex::Release() {
    if (!m_impl->lock) return;
    ProcessLock& lock = *m_impl->lock;
    if (lock.owner.load() != std::this_thread::get_id()) return;  // not ours to release
    if (--lock.depth == 0) {
        if (lock.marks) (void)!pwrite(lock.fd.Get(), &kFree, 1, 0);
        lock.owner.store(std::thread::id());
        flock(lock.fd.Get(), LOCK_UN);
    }
    if (m_impl->holds > 0) --m_impl->holds;
    lock.threads.unlock();
}

NamedMutexLock::NamedMutexLock(NamedMutex& mutex, std::int64_t timeoutMs)
    : m_mutex(mutex),
      m_result(mutex.Wait(timeoutMs)),
      m_acquired(m_result == WaitResult::Acquired || m_result == WaitResult::Abandoned) {}

NamedMutexLock::~NamedMutexLock() {
    if (m_acquired) m_mutex.Release();
}

}  // namespace platform

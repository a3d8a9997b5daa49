#pragma once
// Named mutexes shared by the processes of one logon session ("Local\\NAME") or of the whole
// machine ("Global\\NAME"). Each name is a lock file and flock gives the lock.
//
// A session's lock file is in the session's lock directory, and a marker byte written while held
// tells the next owner that a holder died without releasing it.
//
// A machine-wide lock file is NAME.lock in the run folder (ServiceManager::RunDir()), made by the
// package as root's, mode 0644: every user opens it read-only and may take the lock. It is used
// only while both the folder and the file are root's (or the user's own) and writable by nobody
// else; a link, or anything else that is not such a file, gives an invalid mutex, so that nobody
// (root least of all) opens what someone else put there. Where the folder or the file is missing (a
// build tree, a test) the name falls back to the session's lock directory, as a "Local\\" name;
// root makes the file where the folder is there but the file is not (a service started by hand). A
// read-only file carries no marker: a holder that dies releases the lock with its descriptor, and a
// wait reports plain Acquired, never Abandoned.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class WaitResult { Acquired, Abandoned, TimedOut, Failed };

class NamedMutex {
public:
    // The lock directory of this logon session: $VELUNDER_LOCK_DIR when set, else
    // $XDG_RUNTIME_DIR/velunder-<session id>, else /tmp/velunder-<uid>-<session id>.
    static std::string SessionLockDir();

    // Creates or opens the mutex "Local\\NAME" (the "Local\\" prefix is optional) or
    // "Global\\NAME" without taking it. lockDir "" means SessionLockDir(); a machine-wide name
    // uses it only when it falls back.
    explicit NamedMutex(const std::string& name, const std::string& lockDir = "");
    ~NamedMutex();  // releases every hold this object still has
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool IsValid() const;  // false when the lock file could not be made
    // Another object or process had the mutex open at creation; always true for a machine-wide
    // lock file, which the installation keeps whoever has it open.
    bool AlreadyExisted() const;

    // Waits up to timeoutMs (negative: forever). Recursive within one process: a thread that
    // holds it may take it again and must release it as often.
    WaitResult Wait(std::int64_t timeoutMs);
    void Release();

private:
    void OpenInSession(const std::string& dir, const std::string& fileName);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Holds a mutex for one scope; Acquired() says whether the wait succeeded (abandoned counts).
class NamedMutexLock {
public:
    NamedMutexLock(NamedMutex& mutex, std::int64_t timeoutMs);
    ~NamedMutexLock();
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool Acquired() const { return m_acquired; }
    WaitResult Result() const { return m_result; }

private:
    NamedMutex& m_mutex;
    WaitResult m_result;
    bool m_acquired;
};

}  // namespace platform

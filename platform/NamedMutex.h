#pragma once
// Named mutexes shared by the processes of one logon session, named like "Local\\NAME".
// Each name is a lock file in the session's lock directory; flock gives the lock, and a marker
// byte written while held tells the next owner that a holder died without releasing it.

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

    // Creates or opens the mutex "Local\\NAME" (the "Local\\" prefix is optional) without taking
    // it. lockDir "" means SessionLockDir().
    explicit NamedMutex(const std::string& name, const std::string& lockDir = "");
    ~NamedMutex();  // releases every hold this object still has
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool IsValid() const;         // false when the lock file could not be made
    bool AlreadyExisted() const;  // another object or process had the mutex open at creation

    // Waits up to timeoutMs (negative: forever). Recursive within one process: a thread that
    // holds it may take it again and must release it as often.
    WaitResult Wait(std::int64_t timeoutMs);
    void Release();

private:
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

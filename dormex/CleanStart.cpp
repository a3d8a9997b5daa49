#include "dormex/CleanStart.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dormex {
namespace {

bool BecomeWhollyRoot() {
    if (geteuid() != 0 || getuid() == 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(0, 0, 0) == 0 && setresuid(0, 0, 0) == 0;
}

void ResetLimits() {
    struct Limit {
        int resource;
        rlim_t value;
    };
    constexpr rlim_t kUnlimited = RLIM_INFINITY;
    static constexpr Limit kLimits[] = {
        {RLIMIT_FSIZE, kUnlimited}, {RLIMIT_CPU, kUnlimited},
        {RLIMIT_DATA, kUnlimited},  {RLIMIT_AS, kUnlimited},
        {RLIMIT_RSS, kUnlimited},   {RLIMIT_NPROC, kUnlimited},
        {RLIMIT_LOCKS, kUnlimited}, {RLIMIT_RTTIME, kUnlimited},
        {RLIMIT_STACK, 8 << 20},    {RLIMIT_MEMLOCK, 8 << 20},
        {RLIMIT_NOFILE, 1024},      {RLIMIT_MSGQUEUE, 819200},
        {RLIMIT_NICE, 0},           {RLIMIT_RTPRIO, 0},
        {RLIMIT_CORE, 0},  // a core dump would hold what root read
    };
    for (const auto& limit : kLimits) {
        const rlimit value{limit.value, limit.value};
        setrlimit(static_cast<__rlimit_resource>(limit.resource), &value);
    }
}

void ResetSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    }
    // A file size limit that cannot be lifted, or a reader that went away, fails the write that
    // meets it instead of ending the program halfway: every step is then taken back.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void KeepOnlyStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                dup2(null, fd);
                close(null);
            }
        }
    }
    close_range(STDERR_FILENO + 1, ~0U, 0);
}

}  // namespace

bool CleanStart() {
    if (!BecomeWhollyRoot()) return false;
    ResetLimits();
    ResetSignals();
    umask(022);
    KeepOnlyStandardDescriptors();
    return chdir("/") == 0;
}

}  // namespace dormex

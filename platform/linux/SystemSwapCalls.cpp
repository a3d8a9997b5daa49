#include <fcntl.h>
#include <spawn.h>
#include <sys/swap.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SwapCalls.h"
#include "platform/SysRoot.h"

namespace platform {
namespace {

// Under a system root other than "/" (a package installed into a DPKG_ROOT tree), the files
// belong to another system: this machine's swap and boot image are never changed for them.
bool ForThisMachine() { return SysRoot().empty(); }

class SystemSwapCalls : public SwapCalls {
public:
    int SwapOn(const std::string& path) override {
        if (!ForThisMachine()) return EPERM;
        return swapon(path.c_str(), 0) == 0 ? 0 : errno;
    }
    int SwapOff(const std::string& path) override {
        if (!ForThisMachine()) return EPERM;
        return swapoff(path.c_str()) == 0 ? 0 : errno;
    }

    bool RefreshBootImage() override {
        if (!ForThisMachine()) return false;
        // A fixed program and a fixed environment: the caller may be privileged, and nothing
        // its user set may choose what runs.
        const char* argv[] = {"/usr/sbin/update-initramfs", "-u", nullptr};
        const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C", nullptr};
        // Its progress report is not ours to print: the tool's output is only its own lines.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv),
                                        const_cast<char**>(envp));
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) return false;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

}  // namespace

SwapCalls& SwapCalls::System() {
    static SystemSwapCalls calls;
    return calls;
}

}  // namespace platform

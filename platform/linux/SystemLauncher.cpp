#include "platform/linux/SystemLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/linux/SpawnAsUser.h"

extern char** environ;

namespace platform {

namespace {

// Owns the file actions of one spawn.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    bool Prepare(const LaunchRequest& request) {
        if (request.hidden) {
            for (int fd : {0, 1, 2}) {
                const int mode = fd == 0 ? O_RDONLY : O_WRONLY;
                if (posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null", mode, 0) != 0) {
                    return false;
                }
            }
        }
        if (!request.workingDir.empty() &&
            posix_spawn_file_actions_addchdir_np(&m_actions, request.workingDir.c_str()) != 0) {
            return false;
        }
        // Lock files and databases of this process must not live on in the child.
        return posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;
    }

    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

void ReapInBackground(pid_t pid) {
    auto reap = [pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is reaped when this process ends.
    }
}

}  // namespace

LaunchResult SystemLauncher::Spawn(const LaunchRequest& request) {
    if (request.argv.empty() || request.argv[0].empty()) return {false, -1, ENOENT};
    if (request.asUser) {
        const LaunchResult result = SpawnAsUser(request);
        if (result.ok) ReapInBackground(result.pid);
        return result;
    }
    SpawnActions actions;
    if (!actions.Prepare(request)) return {false, -1, ENOMEM};
    std::vector<char*> argv;
    for (const auto& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp reports a program that cannot be executed as an error here, not in the child.
    if (const int error = posix_spawnp(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ);
        error != 0) {
        return {false, -1, error};
    }
    ReapInBackground(pid);
    return {true, pid};
}

LaunchResult SystemLauncher::Open(const std::string& documentOrUrl) {
    if (documentOrUrl.empty()) return {};
    // A document named like an option would be taken as one by xdg-open.
    const std::string target = documentOrUrl[0] == '-' ? "./" + documentOrUrl : documentOrUrl;
    return Spawn({{"xdg-open", target}, "", true});
}

}  // namespace platform

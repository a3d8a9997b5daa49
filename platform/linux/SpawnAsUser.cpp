#include "platform/linux/SpawnAsUser.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform {

namespace {

struct UserIdentity {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
    std::string shell;
    std::vector<gid_t> groups;
};

// What a program started for a user finds, whatever the root process that starts it had.
constexpr const char* kCleanPath = "/usr/local/bin:/usr/bin:/bin";
constexpr mode_t kCleanUmask = 022;
constexpr const char* kCleanFolder = "/";

// The caller's variables a started program may keep: how the user reads text and time, and the
// proxy the machine reaches the network through. Everything else (the loader's LD_*, root's
// folders and buses, this program's own settings) stays behind.
bool IsPassedOn(std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    static constexpr std::string_view kNames[] = {
        "LANG",      "LANGUAGE",  "TZ",       "http_proxy", "https_proxy",
        "ftp_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
        "FTP_PROXY", "ALL_PROXY", "NO_PROXY"};
    return name.starts_with("LC_") ||
           std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::optional<UserIdentity> LookUpUser(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || !found) return std::nullopt;
    UserIdentity user{found->pw_name, found->pw_uid,   found->pw_gid,
                      found->pw_dir,  found->pw_shell, {}};
    int count = 16;
    for (;;) {
        user.groups.resize(static_cast<std::size_t>(count));
        const int previous = count;
        if (getgrouplist(user.name.c_str(), user.gid, user.groups.data(), &count) >= 0) break;
        if (count <= previous) count = previous * 2;
    }
    user.groups.resize(static_cast<std::size_t>(count));
    return user;
}

// The file to execute: a name without a slash is looked up in the child's PATH now, because
// the child may only make async-signal-safe calls between fork and exec.
std::optional<std::string> ResolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const std::string folders = kCleanPath;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) return std::nullopt;
        start = end + 1;
    }
}

std::vector<std::string> EnvironmentFor(const UserIdentity& user) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        if (IsPassedOn(*entry)) env.emplace_back(*entry);
    }
    env.push_back(std::string("PATH=") + kCleanPath);
    env.push_back("HOME=" + user.home);
    env.push_back("USER=" + user.name);
    env.push_back("LOGNAME=" + user.name);
    env.push_back("SHELL=" + user.shell);
    return env;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Between fork and exec: only async-signal-safe calls. Reports errno through the pipe on failure.
[[noreturn]] void BecomeUserAndExec(const UserIdentity& user, const LaunchRequest& request,
                                    int devNull, int errorPipe, const char* file, char** argv,
                                    char** envp) {
    bool ok = setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 &&
              setuid(user.uid) == 0;
    umask(kCleanUmask);
    const char* folder = request.workingDir.empty() ? kCleanFolder : request.workingDir.c_str();
    if (ok) ok = chdir(folder) == 0;
    if (ok && devNull >= 0) {
        for (int fd : {0, 1, 2}) ok = ok && dup2(devNull, fd) == fd;
    }
    if (ok) {
        // Lock files and databases of this process must not live on in the child.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < 65536; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        execve(file, argv, envp);
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof(error));
    _exit(127);
}

}  // namespace

LaunchResult SpawnAsUser(const LaunchRequest& request) {
    if (!request.asUser || request.argv.empty()) return {};
    const auto user = LookUpUser(*request.asUser);
    const auto file = ResolveProgram(request.argv[0]);
    if (!user || !file) return {};
    std::vector<std::string> args = request.argv;
    std::vector<std::string> env = EnvironmentFor(*user);
    std::vector<char*> argv = PointersTo(args);
    std::vector<char*> envp = PointersTo(env);

    const int devNull = request.hidden ? open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
    if (request.hidden && devNull < 0) return {};
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        if (devNull >= 0) close(devNull);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        BecomeUserAndExec(*user, request, devNull, errorPipe[1], file->c_str(), argv.data(),
                          envp.data());
    }
    close(errorPipe[1]);
    if (devNull >= 0) close(devNull);
    if (pid < 0) {
        close(errorPipe[0]);
        return {};
    }
    // The pipe closes unread when exec succeeds; an errno arrives when it did not.
    int childError = 0;
    ssize_t got = 0;
    while ((got = read(errorPipe[0], &childError, sizeof(childError))) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (got > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return {};
    }
    return {true, pid};
}

}  // namespace platform

#pragma once
// Runs the real upssim program: to completion with its output captured, or in the background
// (watch) with its output read line by line through a pipe.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace upssimtest {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts upssim with args; its stdout and stderr go to the returned descriptors.
inline pid_t Spawn(const std::vector<std::string>& args, int* out, int* err) {
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> argv{const_cast<char*>(UPSSIM_PATH)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, UPSSIM_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    *out = outPipe[0];
    *err = errPipe[0];
    return pid;
}

inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

inline int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline Finished Run(const std::vector<std::string>& args) {
    int out = -1, err = -1;
    const pid_t pid = Spawn(args, &out, &err);
    Finished result;
    if (pid < 0) return result;
    result.err = ReadAll(err);  // upssim writes little to stderr: no risk of a full out pipe
    result.out = ReadAll(out);
    result.exitCode = WaitExit(pid);
    return result;
}

// `upssim watch` in the background; each poll it prints is one block of lines ended by a blank
// line.
class Watcher {
public:
    Watcher() { m_pid = Spawn({"watch"}, &m_out, &m_err); }
    ~Watcher() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            WaitExit(m_pid);
        }
        close(m_out);
        close(m_err);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // The next complete poll's lines, or nullopt when none came within the time limit.
    std::optional<std::vector<std::string>> NextPoll(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::vector<std::string> block;
        while (true) {
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                if (line.empty() && !block.empty()) return block;
                if (!line.empty()) block.push_back(line);
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // Sends the signal and gives the exit status.
    int Stop(int signal) {
        kill(m_pid, signal);
        const int code = WaitExit(m_pid);
        m_pid = -1;
        return code;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_buffer;
};

}  // namespace upssimtest

/*
 * Starts a child with its three standard streams on pipes and gathers its output on a collector
 * thread, so the child can't block on a full output pipe while the test writes, waits or does
 * something else. The collector appends to m_outText and m_errText under m_mutex; ReadLine takes
 * lines from the front of the first, and Wait hands over what is left of both. The exit status is
 * reaped once and kept in m_status, which the signalling and waiting methods check before they use
 * the pid.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace testenv {

namespace {

// The collector looks at m_stopCollecting only when a poll times out, so this bounds how long Wait
// lingers on a quiet pipe that something else still holds open.
constexpr int kPollMs = 50;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, ProcessOptions options)
    : m_ownGroup(options.ownProcessGroup) {
    // A child that died must fail the test, not end it when a line is written to it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of other children, where a stray copy of the write end
    // would stop this child from seeing the end of its input. The copies made by dup2 lose the
    // flag and so survive the exec.
    if (argv.empty() || ::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (m_ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's pid, which is why -m_pid reaches the
        // whole group later.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ) == 0) {
        m_pid = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    m_collector = std::thread([this] { Collect(); });
}

ChildProcess::~ChildProcess() {
    if (Started() && !m_status) Kill();
    // Joins the collector before the descriptors it reads are closed below.
    Wait();
    // Whatever the group started and left behind goes with it.
    if (Started() && m_ownGroup) ::kill(-m_pid, SIGKILL);
    CloseInput();
    CloseFd(m_out);
    CloseFd(m_err);
}

void ChildProcess::Collect() {
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        // poll skips a negative descriptor, so a stream that has ended no longer wakes the loop.
        pollfd fds[2] = {{outOpen ? m_out : -1, POLLIN, 0}, {errOpen ? m_err : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, kPollMs);
        if (ready < 0 && errno != EINTR) break;
        // Once the child has ended, a quiet pipe means everything was read (a pipe still held
        // open by something the child left running never closes).
        if (ready == 0 && m_stopCollecting) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(m_mutex);
            if (n > 0) {
                (i == 0 ? m_outText : m_errText).append(buffer, static_cast<std::size_t>(n));
            } else if (i == 0) {
                outOpen = false;
                m_outEnded = true;
            } else {
                errOpen = false;
            }
            m_changed.notify_all();
        }
    }
    // Also reached when the loop breaks with stdout still open, so a ReadLine that is waiting gets
    // its answer now instead of at its timeout.
    std::lock_guard lock(m_mutex);
    m_outEnded = true;
    m_changed.notify_all();
}

// With "ab\ncd" collected it returns "ab" and leaves "cd". Text without a newline is never
// returned as a line, even at the end of the output: it stays for Wait to hand over.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    auto complete = [this] { return m_outText.find('\n') != std::string::npos || m_outEnded; };
    if (!m_changed.wait_for(lock, timeout, complete)) return std::nullopt;
    const auto newline = m_outText.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    std::string line = m_outText.substr(0, newline);
    m_outText.erase(0, newline + 1);
    return line;
}

void ChildProcess::WriteLine(const std::string& line) { Write(line + "\n"); }

void ChildProcess::Write(const std::string& text) {
    std::size_t written = 0;
    while (m_in >= 0 && written < text.size()) {
        const ssize_t n = ::write(m_in, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A child that has closed its input ends the write here, and the rest of the text is
        // dropped.
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
}

void ChildProcess::CloseInput() { CloseFd(m_in); }

void ChildProcess::Signal(int signal) {
    // Nothing is sent once the child is reaped, since the system may have given its pid to another
    // process.
    if (Started() && !m_status) ::kill(m_ownGroup ? -m_pid : m_pid, signal);
}

void ChildProcess::Kill() { Signal(SIGKILL); }

bool ChildProcess::HasEnded() {
    if (!Started() || m_status) return true;
    int status = 0;
    // A successful waitpid uses up the status, so it is stored for Wait, which could not fetch it
    // again.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
    return m_status.has_value();
}

ProcessResult ChildProcess::Wait() {
    ProcessResult result;
    if (Started() && !m_status) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_status = status;
    }
    // Set only after the child is reaped, so a pause in the output of a running child doesn't end
    // the collecting. The join then makes sure that the texts taken below are complete.
    m_stopCollecting = true;
    if (m_collector.joinable()) m_collector.join();
    if (!Started()) return result;
    if (WIFEXITED(*m_status)) result.exitCode = WEXITSTATUS(*m_status);
    if (WIFSIGNALED(*m_status)) result.signal = WTERMSIG(*m_status);
    std::lock_guard lock(m_mutex);
    // The texts are moved out, so a second Wait gives the same exit code or signal but empty
    // output.
    result.out = std::exchange(m_outText, {});
    result.err = std::exchange(m_errText, {});
    return result;
}

std::optional<ProcessResult> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasEnded()) {
        // On timeout the child is left running, and the caller may wait again or kill it.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Wait();
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input) {
    ChildProcess child(argv);
    child.Write(input);
    // Without this a child that reads to the end of its input would never finish, and Wait would
    // block.
    child.CloseInput();
    return child.Wait();
}

}  // namespace testenv

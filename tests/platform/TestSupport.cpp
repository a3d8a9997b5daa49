/*
 * Gives tests temporary folders, environment changes that undo themselves, small file helpers and
 * child processes on pipes. Both ways of running a program go through Start, which hands back the
 * parent's pipe ends and a pid, or -1 if the program could not be started. RunProcess feeds the
 * input, gathers both outputs to their end and only then collects the exit code. ChildProcess
 * instead keeps the child alive for a dialogue by lines, and its destructor kills and reaps a
 * child nobody waited for.
 */
#include "tests/platform/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vlntest {

namespace {

// The pointers borrow from argv, which must outlive the result and stay unchanged. The null at the
// end is how the spawned program's argument list is terminated.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts argv with its standard input and output (and optionally error) on new pipes.
pid_t Start(const std::vector<std::string>& argv, int* in, int* out, int* err) {
    int inPipe[2], outPipe[2], errPipe[2] = {-1, -1};
    // Close-on-exec keeps the pipes' original descriptors out of the child: holding the write end
    // of its own input, it would never see that input end. The copies made by dup2 lose the flag,
    // so 0, 1 and 2 survive.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (err && pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    if (err) posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    auto args = ArgvOf(argv);
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. If it kept a write end of the output pipe, its own
    // reads would never reach the end.
    close(inPipe[0]);
    close(outPipe[1]);
    if (err) close(errPipe[1]);
    *in = inPipe[1];
    *out = outPipe[0];
    if (err) *err = errPipe[0];
    return pid;
}

// A child that exits with 3 gives 3; one ended by a signal gives -1.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

TempDir::TempDir() {
    // A writable array, as mkdtemp puts the chosen name over the X's.
    char pattern[] = "/tmp/vlntest-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name)) {
    // The old value is copied before the change, since setenv may invalidate what getenv returned.
    // An empty value sets the variable to empty; only nullopt removes it.
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    if (value) {
        setenv(m_name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_previous) {
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, an empty one an empty string.
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool FileExists(const std::string& path) {
    struct stat st;
    // lstat looks at the name itself, so a dangling link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input) {
    int in = -1, out = -1, err = -1;
    const pid_t pid = Start(argv, &in, &out, &err);
    ProcessResult result;
    // The input is small; write it whole, then read both outputs until they close.
    if (!input.empty()) (void)!write(in, input.data(), input.size());
    close(in);
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read as well, because bytes may still be waiting in the pipe; only a
            // read without data ends that output.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other output can be awaited alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // Waiting comes after both outputs have closed, so the child cannot be stuck on a full pipe
    // meanwhile. If nothing was started, the outputs end at once and the code is -1.
    if (pid > 0) waitpid(pid, &status, 0);
    result.exitCode = pid > 0 ? ExitCodeOf(status) : -1;
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    // A child that died must fail the test, not kill it when a line is written to it.
    signal(SIGPIPE, SIG_IGN);
    m_pid = Start(argv, &m_in, &m_out, nullptr);
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && !m_waited) {
        // Killed first, as waiting for a child that still runs could block for good.
        Kill();
        Wait();
    }
    CloseInput();
    if (m_out >= 0) close(m_out);
}

// Buffered lines come first, without polling: if "a\nb\n" arrives in one read, this call returns
// "a" and the next "b". Timeout and end of output both give nullopt, and a last piece without a
// newline is not returned.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto newline = m_buffer.find('\n'); newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Zero or less must stop here, since poll takes a negative timeout as waiting forever.
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{m_out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(m_out, buffer, sizeof(buffer));
        if (n <= 0) return std::nullopt;
        m_buffer.append(buffer, static_cast<std::size_t>(n));
    }
}

void ChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(m_in, text.data(), text.size());
}

void ChildProcess::CloseInput() {
    if (m_in >= 0) close(m_in);
    // Makes a second call, such as the destructor's, do nothing instead of closing a number reused
    // since.
    m_in = -1;
}

void ChildProcess::Kill() {
    // Once waited for, the pid may belong to another process, so it is no longer signalled.
    if (m_pid > 0 && !m_waited) kill(m_pid, SIGKILL);
}

int ChildProcess::Wait() {
    // The exit code is given once; later calls return -1.
    if (m_pid <= 0 || m_waited) return -1;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_waited = true;
    return ExitCodeOf(status);
}

}  // namespace vlntest

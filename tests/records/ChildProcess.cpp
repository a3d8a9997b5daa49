/*
 * Starts a child with its standard output and error sent to two temporary files, then reaps it and
 * hands back its exit code and both texts. Files instead of pipes let the child write any amount
 * while nobody reads. HasEnded and Wait share the stored status, because a child can be reaped
 * only once.
 */
#include "tests/records/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

std::string MakeTempFile() {
    // mkstemp overwrites the X's in place, so this string ends up as the real file name.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velunder-child-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

std::string TakeFile(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    return text;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
    : m_outPath(MakeTempFile()), m_errPath(MakeTempFile()) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // No O_CREAT is needed, since mkstemp already made the file; the mode of 0 therefore has no
    // effect.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (Started() && !m_ended) Wait();
    std::error_code ignored;
    std::filesystem::remove(m_outPath, ignored);
    std::filesystem::remove(m_errPath, ignored);
}

bool ChildProcess::HasEnded() {
    // A child that never started counts as ended, so a loop polling for the end cannot hang on it.
    if (!Started() || m_ended) return true;
    if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
}

ProcessResult ChildProcess::Wait() {
    ProcessResult result;
    if (!Started()) return result;
    if (!m_ended) {
        // A signal arriving in this process can interrupt waitpid, which is then simply called
        // again.
        while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
    }
    if (WIFEXITED(m_status)) result.exitCode = WEXITSTATUS(m_status);
    // Reading removes the files, so a second Wait returns the same exit code but empty texts.
    result.out = TakeFile(m_outPath);
    result.err = TakeFile(m_errPath);
    return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv) { return ChildProcess(argv).Wait(); }

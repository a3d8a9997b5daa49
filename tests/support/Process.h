#pragma once
// Real child processes for tests: a program started from an argument vector (never a shell) with
// this process's environment, its standard output and error read together as they come, so a
// child that writes much to either never blocks on a full pipe while the test waits elsewhere.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testenv {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not end normally (or did not start)
    int signal = 0;     // the signal that ended it, 0 when it exited
    std::string out;    // what it wrote and nobody read yet
    std::string err;
};

struct ProcessOptions {
    // The child leads a process group of its own, and signals go to the whole group: for
    // scripts whose own children must not outlive the test.
    bool ownProcessGroup = false;
};

// A program running beside the test, with pipes to its standard input, output and error.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, ProcessOptions options = {});
    ~ChildProcess();  // kills the child (its group with ownProcessGroup) if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The next line of its standard output without the newline; nullopt when the output ends or
    // nothing complete came within the time.
    std::optional<std::string> ReadLine(
        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Write(const std::string& text);
    void WriteLine(const std::string& line);
    void CloseInput();

    void Signal(int signal);
    void Kill();
    bool HasEnded();  // without waiting
    // Waits for the end; the exit, and the output not read yet.
    ProcessResult Wait();
    // The same, or nullopt when it still runs after the time.
    std::optional<ProcessResult> Wait(std::chrono::milliseconds timeout);

private:
    void Collect();

    pid_t m_pid = -1;
    bool m_ownGroup = false;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::optional<int> m_status;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_outText;
    std::string m_errText;
    bool m_outEnded = false;
    std::atomic<bool> m_stopCollecting{false};
    std::thread m_collector;
};

// Runs the program with the given standard input and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "");

}  // namespace testenv
